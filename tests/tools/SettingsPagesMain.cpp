// Shows the settings pages outside the program, on a settings file of their own.
//   mavrotel-settings-pages --shots DIR [--ini FILE]
//       fills every page from FILE (without one, from a sample with values
//       on every page) and saves one PNG per page into DIR.
//   mavrotel-settings-pages --page TITLE --ini FILE
//       shows one page; OK checks it, applies it, and writes FILE (the
//       wanted list goes to wanted.dat beside FILE).
#include "accessories/DataModuleCW.h"
#include "accessories/DataModuleDVK.h"
#include "accessories/DataModuleFlexControl.h"
#include "accessories/DataModuleMessages.h"
#include "accessories/DataModulePlayback.h"
#include "accessories/DataModuleRTTY.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "dxcluster/DataModuleDXCluster.h"
#include "logforms/DataModuleLog.h"
#include "logbook/LogInterface.h"
#include "platform/MessageBox.h"
#include "platform/audio/WaveDeviceFactory.h"
#include "remote/DMAudioClient.h"
#include "remote/DMAudioServer.h"
#include "remote/DMClient.h"
#include "remote/DMServer.h"
#include "shell/settings/SettingsClient.h"
#include "shell/settings/SettingsDXCluster.h"
#include "shell/settings/SettingsPages.h"
#include "tests/tools/SettingsDialogShots.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>

namespace {

// Loads one settings file into a full set of the program's data modules and shows the settings
// pages on them, either as images or as a single page in a dialog. The constructor reads the file
// and fills M, the bundle of pointers handed to a page's Fill and Apply. Fill carries values from
// the modules to the page, Apply carries them back, and WriteAll then saves them. The image path
// only fills pages and never calls Apply or WriteAll on the file it was given.
struct Modules {
    explicit Modules(const QString& Path) : Bases(Client)
    {
        QString why;
        // A failed open is only reported. The reads below still run, so the caller gets a complete
        // set of modules either way.
        if (!Ini.Open(Path, &why))
            std::fprintf(stderr, "settings file not read: %s\n", qPrintable(why));
        Ini.IniRead();
        FT2K.IniRead();
        DX.IniRead();
        // Both paths are set after DX.IniRead, so they stand whatever the read left there. For
        // /tmp/x/Mavrotel.ini the wanted list becomes /tmp/x/wanted.dat.
        DX.UserDataFolder = QFileInfo(Path).absolutePath();
        DX.WantedListFile = QDir(DX.UserDataFolder).filePath("wanted.dat");
        CW.IniRead();
        RTTY.IniRead();
        Log.IniRead();
        DVK.IniRead();
        Messages.IniRead();
        FlexControl.IniRead();
        Playback.IniRead();
        Server.IniRead();
        Client.IniRead();
        AudioServer.IniRead();
        AudioClient.IniRead();
        // These go in by position, so their order has to match TSettingsModules; the rest are set
        // by name below.
        M = {&Ini, &FT2K, &DX.DXSpots, &Server, &Bases, &AudioServer, &AudioClient,
             platform::WaveInDevices(), platform::WaveOutDevices()};
        M.DX = &DX;
        M.Log = Log.LogInterface();
        M.CW = &CW;
        M.RTTY = &RTTY;
        M.LoTW = &Log.LogInterface()->LoTWInterface();
        M.QRZ = &Log.QRZInterface();
        M.DVK = &DVK;
        M.Messages = &Messages;
        M.FlexControl = &FlexControl;
        M.Playback = &Playback;
    }
    // Ini goes last, and its result alone decides the return value, so a module added here belongs
    // above it.
    bool WriteAll()
    {
        FT2K.IniWrite();
        DX.IniWrite();
        Server.IniWrite();
        Client.IniWrite();
        AudioServer.IniWrite();
        AudioClient.IniWrite();
        CW.IniWrite();
        RTTY.IniWrite();
        Log.IniWrite();
        DVK.IniWrite();
        Messages.IniWrite();
        FlexControl.IniWrite();
        Playback.IniWrite();
        QString why;
        if (!Ini.IniWrite(&why)) {
            std::fprintf(stderr, "settings file not written: %s\n", qPrintable(why));
            return false;
        }
        return true;
    }

    // Members are built in the order declared, whatever the initializer list says. Bases takes
    // Client, and Messages, FlexControl and Playback take an interface from FT2K, so Client and
    // FT2K must stay above them.
    TDMIni Ini;
    TDMFT2K FT2K;
    TDMDX DX;
    TDMServer Server;
    TDMClient Client;
    TDMAudioServer AudioServer;
    TDMAudioClient AudioClient;
    TDMClientRemoteBases Bases;
    TDMCW CW;
    TDMRTTY RTTY;
    TDMLog Log;
    TDMDVK DVK;
    TDMMessages Messages{FT2K.FTCATInterface()};
    TDMFlexControl FlexControl{FT2K.FTCATInterface()};
    TDMPlayback Playback{FT2K.FTCATInterface()};
    // Points into the members above, so it must not be used after this object is gone, and a
    // copied Modules would still point into the first one.
    TSettingsModules M;
};

// Station pages come first, then accessory pages. ShowPage searches in this order and takes the
// first match.
std::vector<TSettingsPage*> AllPages(QWidget* Parent)
{
    auto pages = CreateStationPages(Parent);
    for (TSettingsPage* p : CreateAccessoryPages(Parent))
        pages.push_back(p);
    return pages;
}

// Changes selected values in memory and saves them through WriteAll. Shots later reads the file
// into a second Modules, so the images show values that have been through the file.
void WriteSample(const QString& Path)
{
    Modules s(Path);
    s.Ini.Application.ApplicationType = TApplicationType::isLocalAndRemoteServer;
    s.DX.DXSpots.SetMyCall("DL1ABC/P");
    s.DX.DXSpots.SetMyLocator("JO62QM");
    s.FT2K.RadioComPort().Port = "/dev/ttyUSB0";
    s.FT2K.RadioComPort().BaudRate = platform::TBaudRate::br38400;
    s.FT2K.FTCATInterface().SetClarifierRange(2500);
    s.Server.SetHostname("DL1ABC-HOME");
    s.Server.SetPort(7300);
    s.Server.Users() = {"DL1ABC", "DL2XYZ", "OE3ABC"};
    s.Server.SetPassword("tuning");
    const char* names[] = {"Home station", "Club station", "Field day"};
    for (int i = 0; i < 3; ++i) {
        TRemoteBaseParameter b;
        b.Hostname = names[i];
        b.Host = QStringLiteral("127.0.0.%1").arg(i + 1);
        b.Port = 7300 + i;
        b.Username = "DL1ABC";
        b.Password = "tuning";
        b.AudioPort = 4000 + i;
        b.Active = i == 1;
        s.Client.SetRemoteBase(i, b);
    }
    s.AudioServer.ActivateServer = true;
    s.AudioServer.RAServer().AudioPort = 4000;
    s.AudioServer.PTTComPort().Port = "/dev/ttyUSB1";
    s.AudioServer.PinTypeRTS = TPinType::pinPTT;
    s.AudioServer.SetPTTTimeout(120);
    s.AudioServer.RAAudioIn().Codec().SetCodec(TCodec::PCM11);
    s.AudioServer.RAAudioIn().Codec().SetBitsPerSample(16);
    s.AudioServer.RAAudioIn().Codec().SetBufferLength(100);
    s.AudioClient.SetAutoConnect(true);
    s.AudioClient.SetTransmitOnMOX(true);
    s.AudioClient.RAAudioOut().Codec().SetCodec(TCodec::GSM610_8);
    s.AudioClient.RAAudioIn().Codec().SetBufferLength(60);
    s.AudioClient.RAAudioOut().SetLimitOverrun(8);
    s.DX.Name = "Local test cluster";
    s.DX.Host = "127.0.0.1";
    s.DX.Port = 7373;
    s.DX.Username = "DL1ABC";
    s.DX.Commands = {"SET/NOANNOUNCE", "SH/DX 20"};
    s.DX.DXSpots.DXSpotFilter.ShowBands.Exclude(TBand::bdAll);
    s.DX.DXSpots.DXSpotFilter.ShowBands.Exclude(TBand::bd60);
    s.CW.WinKeyComPort().Port = "/dev/ttyUSB2";
    s.CW.SetSidetoneEcho(0);
    s.RTTY.SetUseMMTTYEngine(true);
    s.RTTY.MMTTYInterface.MMTTYStartOptions().Hidden = true;
    s.Log.LogInterface()->LoTWInterface().LoTWUsername = "dl1abc";
    s.Log.LogInterface()->LoTWInterface().LoTWPassword = "secret";
    s.Log.QRZInterface().SetUseQRZ(true);
    s.Log.QRZInterface().MyUsername = "DL1ABC";
    s.DVK.SetUseDVK(true);
    s.DVK.ComPort().Port = "/dev/ttyUSB3";
    s.Ini.RotatorPresets = {"EUROPE=45", "JAPAN=30", "USA EAST=300"};
    QFile wanted(s.DX.WantedListFile);
    // Each band has a fixed place after the call: 160 is first, 20 sixth, 15 eighth and 6
    // eleventh. The three lines cover no band, all eleven, and just 20 and 15. The file is closed
    // when this function returns, before the pages are filled from it.
    if (wanted.open(QIODevice::WriteOnly))
        wanted.write("3Y0J;;;;;;;;;;;;\nFT8WW;160;80;60;40;30;20;17;15;12;10;6;\nVP8PJ;;;;;;20;;15;;;;\n");
    s.WriteAll();
}

// A run of characters other than ASCII letters and digits becomes one underscore, so "A / B" gives
// A_B.png. Pages that end up with the same name would overwrite each other's image.
QString FileName(const TSettingsPage* Page)
{
    QString name = Page->objectName().isEmpty() ? Page->Title() : Page->objectName();
    name.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
    return name + ".png";
}

// Carries on after an image that could not be saved, and returns 1 if there was at least one,
// otherwise 0.
int Shots(const QString& Dir, const QString& IniPath)
{
    QDir().mkpath(Dir);
    Modules s(IniPath);
    // Declared after s, so the pages it owns are destroyed while the modules still exist.
    QWidget host;
    const auto pages = AllPages(&host);
    int failed = 0;
    for (TSettingsPage* p : pages) {
        p->Fill(s.M);
        // host is never shown, so a child of it would not become visible. Without a parent the
        // page is a window of its own.
        p->setParent(nullptr);
        p->setMinimumWidth(460);
        p->adjustSize();
        p->show();
        // Lets the pending layout and paint events run before the grab.
        QApplication::processEvents();
        const QString file = Dir + "/" + FileName(p);
        if (!p->grab().save(file)) {
            std::fprintf(stderr, "not saved: %s\n", qPrintable(file));
            ++failed;
        } else {
            std::printf("%s\n", qPrintable(file));
        }
        p->hide();
        // Gives the page back to host, which deletes it; a page without a parent would leak.
        p->setParent(&host);
    }
    // The cluster picker with the file and without it.
    for (const QString& file : {dxclusters::ClusterFilePath(), Dir + "/missing/telnetclusters.dat"}) {
        TSettingsDXClusterSelectForm picker(nullptr, file);
        picker.show();
        QApplication::processEvents();
        // The path built from Dir marks the run without a file, as nothing here creates the
        // "missing" folder.
        const QString shot = Dir + (file.startsWith(Dir) ? "/ClusterPicker_without_file.png" : "/ClusterPicker.png");
        if (!picker.grab().save(shot))
            ++failed;
        else
            std::printf("%s\n", qPrintable(shot));
    }
    return failed ? 1 : 0;
}

// Returns 0 when saved or cancelled, 1 when the file could not be written and 2 when no page
// matches.
int ShowPage(const QString& Title, const QString& IniPath)
{
    Modules s(IniPath);
    QDialog dialog;
    dialog.setWindowTitle("Settings");
    const auto pages = AllPages(&dialog);
    TSettingsPage* page = nullptr;
    for (TSettingsPage* p : pages) {
        p->Fill(s.M);
        // The other pages stay children of the dialog, so without hide they would appear on top of
        // the chosen one.
        if (!page && (p->Title() == Title || p->objectName() == Title))
            page = p;
        else
            p->hide();
    }
    if (!page) {
        std::fprintf(stderr, "no page \"%s\"; pages:\n", qPrintable(Title));
        for (TSettingsPage* p : pages)
            std::fprintf(stderr, "  %s\n", qPrintable(p->objectName().isEmpty() ? p->Title() : p->objectName()));
        return 2;
    }
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(page);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        // Returning without accept keeps the dialog open, so the entry can be corrected.
        if (auto error = page->Validate()) {
            platform::ShowMessage(platform::MsgType::Error, error->Message, platform::mbOK, &dialog);
            if (error->Field)
                error->Field->setFocus();
            return;
        }
        dialog.accept();
    });
    // Cancelling leaves before Apply and WriteAll, so the file is untouched.
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    // Only the page shown is applied, but WriteAll writes every module, the others with the values
    // they already held.
    page->Apply(s.M);
    return s.WriteAll() ? 0 : 1;
}

} // namespace

// --shots wins when both modes are given. --page works only together with --ini, since the sample
// is made for --shots alone.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Shows the settings pages on a settings file of their own.");
    parser.addHelpOption();
    parser.addOption({"shots", "Saves one PNG per page into DIR.", "DIR"});
    parser.addOption({"page", "Shows the page TITLE; OK writes the settings file.", "TITLE"});
    parser.addOption({"ini", "The settings file.", "FILE"});
    parser.process(app);

    if (parser.isSet("shots")) {
        // Removed with its contents on return, so it has to outlive both Shots and DialogShots,
        // which read the sample in it.
        QTemporaryDir temp;
        QString ini = parser.value("ini");
        if (ini.isEmpty()) {
            ini = temp.path() + "/Mavrotel.ini";
            WriteSample(ini);
        }
        // Kept in a variable because the operands of | have no fixed order, and Shots is the one
        // that creates DIR. The result is nonzero if either call failed.
        const int pages = Shots(parser.value("shots"), ini);
        return DialogShots(parser.value("shots"), ini) | pages;
    }
    if (parser.isSet("page") && parser.isSet("ini"))
        return ShowPage(parser.value("page"), parser.value("ini"));
    // Prints the help and exits with 2; it does not return.
    parser.showHelp(2);
}
