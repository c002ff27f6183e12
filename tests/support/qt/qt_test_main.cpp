// Tests of windows and controls need one QApplication for the whole program.
#include <QApplication>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include "support/qt/test_screens.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // A listing names the tests and does nothing else: no application, no screens.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM");
    // The offscreen screen is a desktop's, with a laptop's small screen beside it.
    QTemporaryFile screens;
    if (platform == "offscreen" && screens.open()) {
        screens.write(qvtest::offscreen_screens_config());
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    } else {
        qputenv("QT_QPA_PLATFORM", platform);
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
