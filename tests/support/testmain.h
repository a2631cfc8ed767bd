#pragma once

#include "platform/nosettings.h"
#include "platform/pictureloader.h"
#include "widgets/reportingapplication.h"

#include <QTest>

/// Runs a QtTest class inside the editor's own application object, so that
/// errors escaping a handler reach the same error report as in the program,
/// and, as the program does, keeps Qt's dialogs from remembering anything.
#define PLATKO_TEST_MAIN(TestClass)                                                                                    \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        ReportingApplication application(argc, argv);                                                                  \
        keepNoSettingsBetweenRuns();                                                                                   \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
