// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStringList>
#include <chrono>
#include <functional>

namespace skerra::testing {

// Runs the event loop until `done` holds or `timeout` passes; true when it held.
inline bool waitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeout.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs the event loop for `duration`.
inline void pump(std::chrono::milliseconds duration) {
    waitUntil([] { return false; }, duration);
}

// Runs a program to its end while this process keeps answering the desktop (a program that
// asks this process something must not wait on a blocked event loop); its standard output.
inline QByteArray run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    waitUntil([&] { return process.state() == QProcess::NotRunning; }, std::chrono::seconds(20));
    return process.readAllStandardOutput();
}

} // namespace skerra::testing
