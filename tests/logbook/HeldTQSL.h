// A stand-in for tqsl on PATH that answers as TQSL does after a good
// upload, but only once the test lets it: it waits for the file "go" beside
// it. Tests do things to the logbook while an upload runs with it.
#pragma once

#include "tests/logbook/LogbookFixture.h"
#include "tests/support/Pty.h"

#include <QFile>

namespace logtest {

inline const char* kHeldTQSL = R"SH(#!/bin/sh
dir=$(dirname "$0")
while [ ! -e "$dir/go" ]; do sleep 0.05; done
n=$(grep -o -i '<eor>' "$8" | wc -l | tr -d ' ')
echo "06:05:56 PM: Signing using Callsign XX1AA, DXCC Entity UNITED STATES OF AMERICA"
if [ "$n" = 1 ]; then echo "06:05:56 PM: Attempting to upload one QSO"
else echo "06:05:56 PM: Attempting to upload $n QSOs"; fi
printf '06:05:56 PM: %s: Log uploaded successfully with result:\n\nFile queued for processing\n' "$8"
echo "After reading this message, you may close this program."
echo "06:05:56 PM: Final Status: Success (0)"
)SH";

class THeldTQSL {
public:
    explicit THeldTQSL(const QString& Root) : FBin(InstallFakeTQSL(Root, kHeldTQSL, FOldPath)) {}
    ~THeldTQSL()
    {
        Release();
        RemoveFakeTQSL(FOldPath);
    }
    THeldTQSL(const THeldTQSL&) = delete;
    THeldTQSL& operator=(const THeldTQSL&) = delete;

    // Exports Log's unsent QSOs to Adi and hands them to the held TQSL.
    void StartUpload(TLogInterface& Log, const QString& Adi)
    {
        QFile::remove(FBin + "/go");
        Log.LoTWInterface().SetTQSLPath({});
        Log.LoTWInterface().StationLocation = QStringLiteral("Home");
        ASSERT_TRUE(Log.ADIFExport(Adi, true, QStringLiteral("19450101")));
        ASSERT_TRUE(Log.LoTWInterface().Running());
    }
    // TQSL goes on and ends; true once the logbook has had its outcome
    // (given on the turn that finds TQSL ended).
    bool Finish(TLogInterface& Log)
    {
        Release();
        return testsupport::WaitUntil([&] { return !Log.LoTWInterface().Running(); }, 20000);
    }

private:
    void Release() const
    {
        QFile go(FBin + "/go");
        go.open(QIODevice::WriteOnly);
    }

    QByteArray FOldPath;
    QString FBin;
};

} // namespace logtest
