#pragma once

// A container over a real database in a temporary folder, for the database-backed lists.

#include "test_support.h"

#include "await_task.h"
#include "common/time/timer_source.h"
#include "database/database.h"
#include "providers/database_lists.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quenzit::test {

class ListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setUncaughtTimerErrorHandler([this](const std::string& message) { uncaught.push_back(message); });
        database = std::make_unique<db::Database>(
            db::Database::Options {[p = dir.filePath("database.sqlite").toStdString()] { return p; }, {}});
        container = std::make_unique<ProviderContainer>(
            std::vector<Override> {databaseProvider.overrideWithValue(database.get())}, loop.post());
    }
    void TearDown() override
    {
        container.reset();
        setUncaughtTimerErrorHandler([](const std::string& message) {
            qWarning("uncaught error in a timer callback: %s", message.c_str());
        });
    }

    // Spins the event loop and the container's queue until `done` holds or five seconds pass.
    template <class F> bool waitUntil(F done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            loop.run();
            QThread::msleep(1);
        }
        return done();
    }

    // Lets every write issued so far land and its deliveries arrive. A write made of several
    // statements issues each one only after the one before has come back here, so one round trip
    // through the worker is not enough: each round lets every such chain take one more step,
    // however slow the machine.
    void settle()
    {
        for (int round = 0; round < 8; ++round) {
            testkit::awaitTask(database->select({"SELECT 1", {}}));
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            loop.run();
        }
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            loop.run();
            QThread::msleep(1);
        }
    }

    db::Rows sql(const std::string& text, std::vector<db::SqlValue> params = {})
    {
        return testkit::awaitTask(database->select({text, std::move(params)}));
    }
    void exec(const std::string& text, std::string_view table)
    {
        testkit::awaitTask(database->write({text, {}}, table));
    }

    // Every later write to the table fails; reads keep working.
    void refuseWrites(const std::string& table)
    {
        for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
            exec("CREATE TRIGGER refuse_" + table + "_" + event + " BEFORE " + event + " ON " + table
                    + " BEGIN SELECT RAISE(ABORT, 'writes refused'); END",
                table);
        }
        settle(); // the deliveries the trigger writes cause arrive before the test goes on
    }

    template <class H> auto read(const H& holder) { return container->read(holder); }
    template <class H> auto notifier(const H& holder) { return container->notifier(holder); }

    QTemporaryDir dir;
    std::unique_ptr<db::Database> database;
    ManualLoop loop;
    std::unique_ptr<ProviderContainer> container;
    std::vector<std::string> uncaught;
};

} // namespace quenzit::test
