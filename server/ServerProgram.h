// The server program's objects in their creation order: the settings
// module, the radio module, the CW module, the RTTY module, the remote-control server, the
// remote-audio server, the application module (which loads the settings file) and the window, whose
// FormCreate reads, binds and opens. They go in reverse order. The voice
// keyer, audio client and the other modules of the order join here
// with their own code; until then they are absent and skipped.
#pragma once

#include <QString>
#include <array>
#include <memory>
#include <vector>

class TCallbackForm;
class TDM;
class TDMAudioServer;
class TDMCW;
class TDMRTTY;
class TDMDVK;
class TDMFT2K;
class TDMIni;
class TDMMessages;
class TDMServer;
class TServerMainForm;

class TServerProgram {
public:
    TServerProgram();
    ~TServerProgram();
    TServerProgram(const TServerProgram&) = delete;
    TServerProgram& operator=(const TServerProgram&) = delete;

    TServerMainForm& MainForm() { return *FMainForm; }
    TDMServer& Server() { return *FDMServer; }
    TDMRTTY& RTTY() { return *FDMRTTY; }

private:
    std::unique_ptr<TDMIni> FDMIni;
    std::unique_ptr<TDMFT2K> FDMFT2K;
    std::unique_ptr<TDMCW> FDMCW;
    // Only its clear action, for a client's clear line; never reads or
    // writes the messages.
    std::unique_ptr<TDMMessages> FDMMessages;
    std::unique_ptr<TDMRTTY> FDMRTTY;
    std::unique_ptr<TDMDVK> FDMDVK;
    std::unique_ptr<TDMServer> FDMServer;
    std::unique_ptr<TDMAudioServer> FDMAudioServer;
    std::unique_ptr<TDM> FDM;
    std::unique_ptr<TServerMainForm> FMainForm;
};
