#include <QGuiApplication>

#include <gtest/gtest.h>

// Text documents lay out and highlight with the application's fonts.
int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
