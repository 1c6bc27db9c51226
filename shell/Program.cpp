#include "shell/Program.h"

#include "core/DataModule.h"
#include "core/DataModuleFT2K.h"
#include "core/DataModuleIni.h"
#include "remote/IPC.h"
#include "dxcluster/DataModuleDXCluster.h"
#include "shell/MainForm.h"
#include "platform/GuiBusyCursor.h"

TProgram::TProgram()
    : FDMIni(std::make_unique<TDMIni>()),
      FDMFT2K(std::make_unique<TDMFT2K>()),
      FDM(std::make_unique<TDM>()),
      FDMDX(std::make_unique<TDMDX>()),
      FMainForm(std::make_unique<TMainForm>())
{
    platform::InstallGuiBusyCursor();
    FDMFT2K->SetIPCServer(std::make_unique<TIPCServer>());
    FDMDX->UserDataFolder = FDM->UserDataFolder();
    TNeighbourModules modules = FDM->Modules();
    modules.DX = FDMDX.get();
    FDM->SetModules(modules);
    FMainForm->SetDXCluster(FDMDX.get());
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
    FDMDX.reset();
    FDMFT2K.reset();
    FDMIni.reset();
}
