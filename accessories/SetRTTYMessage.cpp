/*
 * Gives the shared message dialog the macro list for RTTY; the edits, capitals, help panel and
 * buttons come from the base class. Unlike the CW list it offers <CR> and has no grid or
 * cut-number entries.
 */
#include "accessories/SetRTTYMessage.h"

TSetRTTYMessageDlg::TSetRTTYMessageDlg(QWidget* parent)
    : TSetMessageDlg({{QStringLiteral("<MYCALL>"), QStringLiteral("my callsign")},
                      {QStringLiteral("<CALL>"), QStringLiteral("the callsign of the current QSO")},
                      {QStringLiteral("<NAME>"), QStringLiteral("the name of the QSO partner")},
                      {QStringLiteral("<RST>"), QStringLiteral("current QSO RST")},
                      {QStringLiteral("<STX>"), QStringLiteral("current QSO serial number")},
                      {QStringLiteral("<CR>"), QStringLiteral("carriage return")}},
                     parent)
{
    setObjectName(QStringLiteral("SetRTTYMessageDlg"));
}
