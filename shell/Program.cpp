#include "shell/Program.h"

#include "core/DataModule.h"
#include "core/DataModuleFT2K.h"
#include "core/DataModuleIni.h"
#include "remote/IPC.h"
#include "shell/MainForm.h"
#include "platform/GuiBusyCursor.h"

TProgram::TProgram()
    : FDMIni(std::make_unique<TDMIni>()),
      FDMFT2K(std::make_unique<TDMFT2K>()),
      FDM(std::make_unique<TDM>()),
      FMainForm(std::make_unique<TMainForm>())
{
    platform::InstallGuiBusyCursor();
    FDMFT2K->SetIPCServer(std::make_unique<TIPCServer>());
    FMainForm->FormCreate();
}

TProgram::~TProgram()
{
    // A window that never closed (the program ended another way) still
    // saves before the modules go.
    if (!FMainForm->Closed()) {
        FMainForm->FormCloseQuery();
        FMainForm->FormClose();
    }
    FMainForm.reset();
    FDM.reset();
    FDMFT2K.reset();
    FDMIni.reset();
}
