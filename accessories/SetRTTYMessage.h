// Edits one stored RTTY message and its button caption.
#pragma once

#include "accessories/SetCWMessage.h"

class TSetRTTYMessageDlg final : public TSetMessageDlg {
    Q_OBJECT
public:
    explicit TSetRTTYMessageDlg(QWidget* parent = nullptr);
};
