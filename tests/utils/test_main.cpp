// Runs the tests inside a QCoreApplication, for the parts that need Qt's event loop or threads,
// with the local time zone fixed to UTC.
#include <QCoreApplication>

#include <ctime>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Local times in expectations are written for UTC.
    qputenv("TZ", "UTC");
    tzset();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
