/*
 * Gives tests a database that opens on first use in a temporary directory, plus a polling wait for
 * results delivered through the Qt event loop.
 */
#pragma once

#include "database/database.h"

#include "await_task.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace quenzit::testkit {

// A database in a fresh temporary file.
class DatabaseTest : public ::testing::Test {
protected:
    std::string path() const { return dir.filePath("database.sqlite").toStdString(); }
    db::Database& database()
    {
        if (!m_database)
            m_database
                = std::make_unique<db::Database>(db::Database::Options {[p = path()] { return p; }, {}});
        return *m_database;
    }
    db::Rows sql(const std::string& text, std::vector<db::SqlValue> params = {})
    {
        return awaitTask(database().select({text, std::move(params)}));
    }

    QTemporaryDir dir;

private:
    // Declared after `dir`, so it is destroyed first and lets go of its file before the directory
    // is removed.
    std::unique_ptr<db::Database> m_database;
};

// Spins the event loop until `done` holds (queued deliveries) or 30 seconds pass.
template <class F> bool waitUntil(F done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    }
    // Asks once more, so a condition that came true just as the time ran out still counts.
    return done();
}

} // namespace quenzit::testkit
