/*
 * Runs the DX cluster link and passes the received lines to the spot engine. Settings are loaded
 * into this object and the engine, Open prepares both, and Connect starts the link. Once
 * connected, the user name and password go out, and the first greeting sets off the start-up
 * commands. Received text is cut into lines for the engine, except prompts for Enter, which are
 * answered here. FLoginState tells whether the greeting is still awaited, and FClosing whether the
 * end of the link was asked for, which decides if the operator is notified.
 */
#include "dxcluster/DataModuleDXCluster.h"

#include "core/modules/DataModuleIni.h"

#include <QAction>
#include <QDir>
#include <algorithm>

namespace {
const QString kSection = QStringLiteral("DXCluster");
const QString kCommandList = QStringLiteral("DXClusterCommandList");
const QString kClusterCommands = QStringLiteral("DXClusterCommands");
const QString kGeneral = QStringLiteral("General");
const QString kWWV = QStringLiteral("WWV");
const QString kPressEnter = QStringLiteral("Press Enter to continue");

// The greeting starts a line, or follows the login prompt it was glued to
// ("login: Hello QX1AA, ...").
bool IsGreeting(const QString& line)
{
    // Only the first "hello " counts, and the space after it is required. "Say hello to all"
    // leaves "Say" in front and fails.
    const qsizetype at = line.indexOf(QLatin1String("HELLO "), 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    const QString before = line.left(at).trimmed();
    return before.isEmpty() || before.endsWith(u':') || before.endsWith(u'>');
}

QStringList ReadList(const platform::TMemIniFile& ini, const QString& section)
{
    QStringList out;
    // Reads Command0, Command1 and so on up to the first missing or empty key, at most
    // kMaxCommands entries.
    for (int i = 0; i < TDMDX::kMaxCommands; ++i) {
        const QString value = ini.ReadString(section, QStringLiteral("Command%1").arg(i), QString());
        if (value.isEmpty())
            break;
        out << value;
    }
    return out;
}

// Empty entries are skipped: the reader stops at the first empty key.
void WriteList(platform::TMemIniFile& ini, const QString& section, const QStringList& list)
{
    // Erased first so that keys of a longer earlier list do not linger: with three old entries and
    // one new one, the old Command1 and Command2 would be read back behind it. The number advances
    // only for a written entry, so there are no gaps.
    ini.EraseSection(section);
    int n = 0;
    for (const QString& value : list)
        if (!value.isEmpty())
            ini.WriteString(section, QStringLiteral("Command%1").arg(n++), value);
}
} // namespace

TDMDX::TDMDX() : FConnectAction(std::make_unique<QAction>(QStringLiteral("Connect")))
{
    static const char* captions[] = {"Command 1", "Command 2", "Command 3"};
    for (int i = 0; i < 3; ++i) {
        FCommandAction[i] = std::make_unique<QAction>(QString::fromLatin1(captions[i]));
        FCommandAction[i]->setEnabled(false);
        // The index is captured by value, so each action keeps its own after the loop.
        QObject::connect(FCommandAction[i].get(), &QAction::triggered, [this, i] { CommandActionExecute(i); });
    }
    SetCommand1(QStringLiteral("SH/DX"));
    SetCommand2(QStringLiteral("SH/WWV"));
    SetCommand3(QStringLiteral("SH/U"));
    FConnectAction->setEnabled(false);
    QObject::connect(FConnectAction.get(), &QAction::triggered, [this] { DXClusterConnectActionExecute(); });

    TelnetClient.OnConnected = [this] { DoTelnetClientConnected(); };
    TelnetClient.OnDisconnected = [this] { DoTelnetClientDisconnected(); };
    TelnetClient.OnError = [this](const QString& reason) { DoTelnetClientError(reason); };
    TelnetClient.OnText = [this](const QString& text) { DoTelnetClientText(text); };
}

TDMDX::~TDMDX()
{
    // Unhooked first, so that ending the link here does not run DoTelnetClientDisconnected, which
    // would call the engine and the owner's handlers during destruction.
    TelnetClient.OnDisconnected = nullptr;
    TelnetClient.Disconnect();
}

void TDMDX::SetCommand(int Index, const QString& Value)
{
    FCommand[Index] = Value;
    QAction& action = *FCommandAction[Index];
    // Up to eight characters are shown whole; "SH/DX/100" has nine and becomes "SH/DX/10...", with
    // the full command in the tooltip. The action must already exist, so the constructor creates
    // the actions before it sets the default commands.
    action.setText(Value.size() < 9 ? Value : QStringLiteral("%1...").arg(Value.left(8)));
    action.setToolTip(Value);
}

// --------------------------------------------------------------------------
// Settings

void TDMDX::IniRead()
{
    const platform::TMemIniFile& ini = DMIni().Ini();
    AutoConnect = ini.ReadBool(kSection, QStringLiteral("AutoConnect"), false);
    Host = ini.ReadString(kSection, QStringLiteral("Host"), QString());
    Name = ini.ReadString(kSection, QStringLiteral("Name"), QString());
    Password = ini.ReadString(kSection, QStringLiteral("Password"), QString());
    Port = ini.ReadInteger(kSection, QStringLiteral("Port"), 0);
    Username = ini.ReadString(kSection, QStringLiteral("Username"), QString());
    Commands = ReadList(ini, kCommandList);
    SetCommand1(ini.ReadString(kSection, QStringLiteral("Command1"), QStringLiteral("SH/DX")));
    SetCommand2(ini.ReadString(kSection, QStringLiteral("Command2"), QStringLiteral("SH/WWV")));
    SetCommand3(ini.ReadString(kSection, QStringLiteral("Command3"), QStringLiteral("SH/U")));
    ClusterCommands = ReadList(ini, kClusterCommands);

    // Clamped before the cast, which would wrap: 70000 becomes 65535 here, not 4464.
    auto word = [](int32_t v) { return static_cast<uint16_t>(std::clamp(v, 0, 65535)); };
    DXSpots.SetBandmapLifetime(word(ini.ReadInteger(kSection, QStringLiteral("Lifetime"), DXSpots.BandmapLifetime())));
    DXSpots.SetBandmapRefreshTime(
        word(ini.ReadInteger(kSection, QStringLiteral("RefreshTime"), DXSpots.BandmapRefreshTime())));
    DXSpots.SetDXSpotsLifetime(
        word(ini.ReadInteger(kSection, QStringLiteral("DXSpotsLifetime"), DXSpots.DXSpotsLifetime())));
    DXSpots.MaxTelnetSpots = ini.ReadInteger(kSection, QStringLiteral("MaxTelnetSpots"), DXSpots.MaxTelnetSpots);
    DXSpots.SetMyCall(ini.ReadString(kGeneral, QStringLiteral("MyCall"), QString()));
    DXSpots.SetMyLocator(ini.ReadString(kGeneral, QStringLiteral("MyLocator"), QString()));
    DXSpots.NewestSpotsFirst = ini.ReadBool(kSection, QStringLiteral("NewestSpotsFirst"), false);
    DXSpots.SetRangeUnit(ini.ReadInteger(kGeneral, QStringLiteral("RangeUnit"), 0) == 1 ? TRangeUnit::ruMiles
                                                                                         : TRangeUnit::ruKM);
    // The empty set is applied first, so a flag that is off in the file is also switched off in
    // the engine.
    TShowSpots show;
    DXSpots.SetShowSpots(show);
    if (ini.ReadBool(kSection, QStringLiteral("ShowCleanComments"), false)) {
        show.Include(TShowSpot::showCleanComments);
        DXSpots.SetShowSpots(show);
    }
    if (ini.ReadBool(kSection, QStringLiteral("HideAwardSpots"), true)) {
        show.Include(TShowSpot::hideAwardSpots);
        DXSpots.SetShowSpots(show);
    }
    TShowBands bands;
    for (int b = 0; b <= 11; ++b) {
        // Bands 0 and 3 are off unless the file says otherwise; the other ten are on.
        const bool def = !(b == 0 || b == 3);
        if (ini.ReadBool(kSection, QStringLiteral("Bands%1").arg(b), def))
            bands.Include(static_cast<TBand>(b));
    }
    DXSpots.DXSpotFilter.ShowBands = bands;
    const int only = ini.ReadInteger(kSection, QStringLiteral("DXSpotsOnly"), 0);
    DXSpots.DXSpotFilter.ShowContinent = only >= 0 && only <= 2 ? static_cast<TCountryFilter>(only)
                                                                : TCountryFilter::cfNone;
    for (int b = 1; b <= 11; ++b)
        DXSpots.DXBandplan.SetIniString(static_cast<TBand>(b),
                                        ini.ReadString(kSection, QStringLiteral("BP%1").arg(b), QString()));
    // The figures go straight into the fields, so restoring them raises no OnWWVData. With the
    // time restored as well, a report from the cluster must be newer than the stored one to
    // replace them.
    DXSpots.WWV.SFI = ini.ReadInteger(kWWV, QStringLiteral("SFI"), 0);
    DXSpots.WWV.A = ini.ReadInteger(kWWV, QStringLiteral("A"), 0);
    DXSpots.WWV.K = ini.ReadInteger(kWWV, QStringLiteral("K"), 0);
    DXSpots.WWV.Hint = ini.ReadString(kWWV, QStringLiteral("Hint"), QString());
    DXSpots.WWV.SetLastDataAsString(ini.ReadString(kWWV, QStringLiteral("LastData"), QString()));
}

void TDMDX::IniWrite()
{
    // Sections and keys must match those in IniRead. Lifetimes, filter, band plan and WWV figures
    // are taken from the engine, so changes made there while running are kept.
    platform::TMemIniFile& ini = DMIni().Ini();
    ini.WriteBool(kSection, QStringLiteral("AutoConnect"), AutoConnect);
    ini.WriteString(kSection, QStringLiteral("Host"), Host);
    ini.WriteString(kSection, QStringLiteral("Name"), Name);
    ini.WriteString(kSection, QStringLiteral("Password"), Password);
    ini.WriteInteger(kSection, QStringLiteral("Port"), Port);
    ini.WriteString(kSection, QStringLiteral("Username"), Username);
    WriteList(ini, kCommandList, Commands);
    ini.WriteString(kSection, QStringLiteral("Command1"), FCommand[0]);
    ini.WriteString(kSection, QStringLiteral("Command2"), FCommand[1]);
    ini.WriteString(kSection, QStringLiteral("Command3"), FCommand[2]);
    WriteList(ini, kClusterCommands, ClusterCommands);
    ini.WriteInteger(kSection, QStringLiteral("Lifetime"), DXSpots.BandmapLifetime());
    ini.WriteInteger(kSection, QStringLiteral("RefreshTime"), DXSpots.BandmapRefreshTime());
    ini.WriteInteger(kSection, QStringLiteral("DXSpotsLifetime"), DXSpots.DXSpotsLifetime());
    ini.WriteInteger(kSection, QStringLiteral("MaxTelnetSpots"), DXSpots.MaxTelnetSpots);
    ini.WriteString(kGeneral, QStringLiteral("MyCall"), DXSpots.MyCall());
    ini.WriteString(kGeneral, QStringLiteral("MyLocator"), DXSpots.MyLocator());
    ini.WriteBool(kSection, QStringLiteral("NewestSpotsFirst"), DXSpots.NewestSpotsFirst);
    ini.WriteInteger(kGeneral, QStringLiteral("RangeUnit"), DXSpots.RangeUnit() == TRangeUnit::ruMiles ? 1 : 0);
    ini.WriteBool(kSection, QStringLiteral("ShowCleanComments"),
                  DXSpots.ShowSpots().Contains(TShowSpot::showCleanComments));
    ini.WriteBool(kSection, QStringLiteral("HideAwardSpots"), DXSpots.ShowSpots().Contains(TShowSpot::hideAwardSpots));
    // Bands that are off must be written too: if Bands5 were left out, it would be read back as
    // on.
    for (int b = 0; b <= 11; ++b)
        ini.WriteBool(kSection, QStringLiteral("Bands%1").arg(b),
                      DXSpots.DXSpotFilter.ShowBands.Contains(static_cast<TBand>(b)));
    ini.WriteInteger(kSection, QStringLiteral("DXSpotsOnly"), int(DXSpots.DXSpotFilter.ShowContinent));
    for (int b = 1; b <= 11; ++b)
        ini.WriteString(kSection, QStringLiteral("BP%1").arg(b), DXSpots.DXBandplan.GetIniString(static_cast<TBand>(b)));
    ini.WriteInteger(kWWV, QStringLiteral("SFI"), DXSpots.WWV.SFI);
    ini.WriteInteger(kWWV, QStringLiteral("A"), DXSpots.WWV.A);
    ini.WriteInteger(kWWV, QStringLiteral("K"), DXSpots.WWV.K);
    ini.WriteString(kWWV, QStringLiteral("Hint"), DXSpots.WWV.Hint);
    ini.WriteString(kWWV, QStringLiteral("LastData"), DXSpots.WWV.LastDataAsString());
}

// --------------------------------------------------------------------------
// Opening and the link

void TDMDX::Open()
{
    // Ends a link left from an earlier Open. No new link is started here, even with AutoConnect
    // set, and the settings must have been loaded before.
    Close();
    for (auto& action : FCommandAction)
        action->setEnabled(false);
    ShowConnectAction();
    TelnetClient.Host = Host;
    // The clamp keeps the cast from wrapping; a negative port becomes 0, which Connect treats as
    // not set.
    TelnetClient.Port = static_cast<uint16_t>(std::clamp(Port, 0, 65535));
    WantedListFile = QDir(UserDataFolder).filePath(QStringLiteral("wanted.dat"));
    DXSpots.LoadWantedList(WantedListFile);
    DXSpots.Open();
    FireClusterEvent();
}

void TDMDX::Close()
{
    // Set before Disconnect, so the disconnect handler sees a wanted end and does not raise
    // OnDropped. It stays set until a Connect passes its checks.
    FClosing = true;
    if (TelnetClient.Connected() || TelnetClient.Connecting())
        TelnetClient.Disconnect();
    FireClusterEvent();
}

void TDMDX::ShowConnectAction()
{
    FConnectAction->setEnabled(DXClusterEnabled());
    FConnectAction->setToolTip(DXClusterEnabled() ? QStringLiteral("Connect to ") + Name : QString());
}

void TDMDX::ConnectionDataChanged()
{
    // A live link keeps its action: it is how the operator leaves it.
    if (!TelnetClient.Connected() && !TelnetClient.Connecting())
        ShowConnectAction();
    FireClusterEvent();
    // Tells the owner once that the settings missing at a refused Connect are now filled in. The
    // flag is cleared before the call, so a handler that leads back here does not cause a second
    // one.
    if (FMissingSettings && !Host.isEmpty() && Port > 0 && Port <= 65535 && !Username.isEmpty()) {
        FMissingSettings = false;
        if (OnRefusalMended)
            OnRefusalMended();
    }
}

void TDMDX::Connect()
{
    if (TelnetClient.Connected() || TelnetClient.Connecting())
        return;
    // What the settings say now, not what they said at Open.
    TelnetClient.Host = Host;
    TelnetClient.Port = static_cast<uint16_t>(std::clamp(Port, 0, 65535));
    QString missing;
    if (TelnetClient.Host.isEmpty() || TelnetClient.Port == 0)
        missing = QStringLiteral("no cluster address and port are set");
    else if (Username.isEmpty())
        missing = QStringLiteral("no user name is set");
    if (!missing.isEmpty()) {
        const QString why = QStringLiteral("Cannot connect to %1: %2 (File > Settings > DX Cluster)")
                                .arg(Name.isEmpty() ? QStringLiteral("the DX cluster") : Name, missing);
        DXSpots.ShowConsoleLine(why);
        FMissingSettings = true;
        if (OnConnectRefused)
            OnConnectRefused(why);
        return;
    }
    // State of the last link is reset before TelnetClient.Connect, whose events use it. FLinkName
    // holds the name for later notices, the buffer drops any half line, and a cleared FClosing
    // lets an unexpected end be reported.
    FMissingSettings = false;
    FLinkName = Name;
    FLoginState = 0;
    FClusterBuffer.Clear();
    FClosing = false;
    TelnetClient.Connect();
}

void TDMDX::DXSpotLoadWantedList() { DXSpots.LoadWantedList(WantedListFile); }

void TDMDX::DXClusterConnectActionExecute()
{
    if (!TelnetClient.Connected() && !TelnetClient.Connecting()) {
        Connect();
        return;
    }
    // DoTelnetClientDisconnected tells the engine and the window, once.
    FClosing = true;
    TelnetClient.Disconnect();
}

void TDMDX::CommandActionExecute(int Index)
{
    // An empty command or a missing link makes the action do nothing.
    if (Index < 0 || Index > 2 || FCommand[Index].isEmpty() || !TelnetClient.Connected())
        return;
    SendLine(FCommand[Index]);
}

void TDMDX::SendLine(const QString& AText) { TelnetClient.SendLine(AText); }

void TDMDX::SetConnectedLook(bool Connected)
{
    FConnectAction->setText(Connected ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
    if (Connected)
        FConnectAction->setToolTip(QStringLiteral("Connected to ") + TelnetClient.Host);
    else
        ShowConnectAction(); // the settings may have changed while linked
    FConnectAction->setChecked(false);
    for (auto& action : FCommandAction)
        action->setEnabled(Connected);
}

void TDMDX::DoTelnetClientConnected()
{
    FClusterBuffer.Clear();
    SetConnectedLook(true);
    FireClusterEvent();
    // Set before the user name is sent, so that a greeting in reply finds the state ready. Neither
    // line waits for its prompt, and an empty password is skipped because it would go out as a
    // bare Enter.
    FLoginState = 1;
    SendLine(Username);
    if (!Password.isEmpty())
        SendLine(Password);
}

void TDMDX::DoTelnetClientDisconnected()
{
    // The login state and any half-received line belong to the ended link and must not reach the
    // next one.
    FLoginState = 0;
    FClusterBuffer.Clear();
    DXSpots.Add(QStringLiteral("Disconnected"));
    SetConnectedLook(false);
    FireClusterEvent();
    // No reconnection follows: the operator must learn it where notices are.
    if (FClosing)
        return;
    // The link's own cluster: the settings may name another by now.
    FNoticeForms = {QStringLiteral("%1 (%2:%3) ended the connection: connect again from the DX Cluster menu")
                        .arg(FLinkName, TelnetClient.Host)
                        .arg(TelnetClient.Port),
                    QStringLiteral("%1 ended the connection: connect again").arg(FLinkName),
                    QStringLiteral("Cluster gone: connect again")};
    // The forms run from longest to shortest and are stored before this call, so the handler can
    // ask NoticeForms for a shorter wording of the text it gets.
    if (OnDropped)
        OnDropped(FNoticeForms.first());
}

QStringList TDMDX::NoticeForms(const QString& Why) const
{
    // The stored forms are returned only when Why equals the longest one. A refusal for missing
    // settings stores none, so its text comes back as a list of one.
    return !FNoticeForms.isEmpty() && FNoticeForms.first() == Why ? FNoticeForms : QStringList{Why};
}

void TDMDX::DoTelnetClientError(const QString& AReason)
{
    // Unlike a dropped link, an error is reported whatever FClosing says, and through
    // OnConnectRefused, the event also used for missing settings.
    FLoginState = 0;
    const QString why = QStringLiteral("Cannot connect to %1 (%2:%3): %4")
                            .arg(FLinkName, TelnetClient.Host)
                            .arg(TelnetClient.Port)
                            .arg(AReason);
    DXSpots.ShowConsoleLine(why);
    SetConnectedLook(false);
    FireClusterEvent();
    FNoticeForms = {why, QStringLiteral("Cannot connect to %1: %2").arg(FLinkName, AReason),
                    QStringLiteral("Cannot connect to %1").arg(FLinkName)};
    if (OnConnectRefused)
        OnConnectRefused(why);
}

void TDMDX::SendStartupCommands()
{
    // Cleared first so that the commands go out once per link: a later greeting, or the same one
    // seen again when its line is complete, no longer counts.
    FLoginState = 0;
    for (const QString& command : std::as_const(Commands))
        if (!command.isEmpty())
            SendLine(command);
}

void TDMDX::DoTelnetClientText(const QString& AText)
{
    QStringList lines;
    // Feed returns the lines completed by this text and holds back the rest. If "Hello QX1AA, wel"
    // arrives first and "come" with the line end later, the greeting is acted on at once, and the
    // full line still reaches the engine.
    FClusterBuffer.Feed(AText, lines);
    for (const QString& line : std::as_const(lines)) {
        if (FLoginState == 1 && IsGreeting(line))
            SendStartupCommands();
        if (line.contains(kPressEnter)) {
            SendLine(QString());
            continue;
        }
        DXSpots.Add(line);
    }
    // What waits for its line end: a greeting or a prompt needs no end.
    const QString& pending = FClusterBuffer.Pending();
    if (FLoginState == 1 && IsGreeting(pending))
        SendStartupCommands();
    if (pending.contains(kPressEnter)) {
        SendLine(QString());
        // Without this the prompt would still be pending when the next text arrives and would be
        // answered again.
        FClusterBuffer.DropPending();
    }
}

void TDMDX::FireClusterEvent()
{
    // While linked or connecting, the name reported is the one taken at Connect. If the link was
    // made to A and the settings now say B, the event gives A until the link ends, then B.
    const bool linked = TelnetClient.Connected();
    if (OnDXClusterEvent)
        OnDXClusterEvent(DXClusterEnabled(), linked || TelnetClient.Connecting() ? FLinkName : Name, linked);
}
