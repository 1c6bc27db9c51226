// A stand-in logbook that expands the message macros the tests need as the
// real one does: "<MYCALL>" as the stored call, kept as typed, and "<CR>" as
// a carriage return.
#pragma once

#include "core/DataModuleNeighbours.h"

#include <QString>
#include <utility>

namespace testsupport {

class MacroLog final : public ILogInterface {
public:
    explicit MacroLog(QString Call) : call(std::move(Call)) {}
    QString MyCall() const override { return call; }
    void SetMyCall(const QString& v) override { call = v; }
    QString MyLocator() const override { return {}; }
    void SetMyLocator(const QString&) override {}
    QString MessageParser(const QString& text) const override
    {
        QString out = text;
        out.replace(QStringLiteral("<CR>"), QStringLiteral("\r"));
        out.replace(QStringLiteral("<MYCALL>"), call);
        return out;
    }

private:
    QString call;
};

} // namespace testsupport
