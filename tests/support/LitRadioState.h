// A radio state that lights most of a front panel's display: both VFOs in
// use on different bands, clarifier on with an offset, split, locks, the
// receiver's front-end and DSP functions on, the meters moving. Reported as
// the radio's own answers, so every panel shows it through its events.
#pragma once

#include "core/FTCATInterface.h"

#include <QString>

namespace testsupport {

inline const QString& LitRadioAnswers()
{
    static const QString text = QStringLiteral(
        "FA07010100;FB14025000;MD02;MD13;IF00107010100+01231120;OI00114025000+00000030;"
        "FR2;FT3;VS0;LK7;FS7;AG0200;AG1180;RG0255;RG1200;GT04;GT13;RA01;RA12;PA01;PA12;"
        "NB01;NB11;NR01;NR11;NA01;NA11;BC01;BC11;BP00001;BP10001;CO0001;CO1001;RF01;RF12;"
        "AN01;AN12;PR1;VX1;BI1;KR1;KS025;KP10;PC100;MG050;ML0001;SQ0010;SQ1010;IS0+0100;IS1-0100;"
        "SH016;SH116;VF011001;VF111001;DA0707;MS1;SM0150;SM1120;RM1150;BG0099;TS1;CA0001;");
    return text;
}

inline void ReportLitState(TFTCATInterface& engine) { engine.HandleCATCommand(LitRadioAnswers()); }

} // namespace testsupport
