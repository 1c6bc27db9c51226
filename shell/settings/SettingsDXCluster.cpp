/*
 * Lets the user set up the telnet cluster, either by typing or by picking a row from a list file.
 * The dxclusters functions find the file, decode its bytes and cut each line into fields; the
 * select form shows these as grid rows and offers the current one through Selected. The settings
 * page opens that form modally and copies the accepted row into its edits with TakeCluster.
 * Nothing reaches the cluster module until Apply, which also signals the module once its
 * connection fields are set.
 */
#include "shell/settings/SettingsDXCluster.h"

#include "core/modules/DataModuleIni.h"
#include "countrydata/DXDataFiles.h"
#include "dxcluster/DataModuleDXCluster.h"
#include "platform/ModalDialog.h"
#include "shell/settings/SettingsLogServices.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

namespace dxclusters {

namespace {
// Empty means that no path was set, and ClusterFilePath then searches around the program's own
// folder.
QString gInstalledFile;
const QString kFileName = QStringLiteral("telnetclusters.dat");
} // namespace

// Each ";" found moves one field out of the rest. "A;b;7300;x;y" gives name "A", host "b", port
// "7300" and type "x;y". "A;b" has a single ";", so the name is "A", the host is empty, the port
// becomes "23" and "b" ends up as the type. A line without ";" is all type and has no name, so its
// row cannot be chosen.
TClusterLine ParseClusterLine(const QString& Line)
{
    TClusterLine out;
    QString rest = Line;
    QString* fields[] = {&out.Name, &out.Host, &out.Port};
    for (QString* f : fields) {
        const qsizetype at = rest.indexOf(u';');
        if (at < 0)
            continue; // no ";": the field is empty and the rest stays
        *f = rest.left(at);
        rest = rest.mid(at + 1);
    }
    if (out.Port.isEmpty())
        out.Port = QStringLiteral("23");
    out.Type = rest;
    return out;
}

// UTF-8 is tried first because its strict byte patterns make a wrong match unlikely, while a
// single-byte code page would accept nearly anything.
QString DecodeClusterFile(const QByteArray& Bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder does its work when its result is converted to QString, so the type must be
    // spelled out here: with auto, hasError would be asked before any byte was decoded.
    const QString text = utf8(Bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1252("windows-1252");
    // Qt may lack this code page on some systems; Latin-1 is built in and takes every byte, so the
    // function still returns a text.
    if (cp1252.isValid())
        return cp1252(Bytes);
    return QString::fromLatin1(Bytes);
}

void SetInstalledClusterFile(const QString& Path) { gInstalledFile = Path; }

// The first match wins: the common data folder, the path given to SetInstalledClusterFile, then
// three places around the program. The set path is returned without a look at the disk, so a test
// can also name a file that does not exist.
QString ClusterFilePath()
{
    const QString common = CommonDataFilePath(kFileName);
    if (QFileInfo::exists(common))
        return common;
    if (!gInstalledFile.isEmpty())
        return gInstalledFile;
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {dir + "/" + kFileName, dir + "/resources/" + kFileName,
                                     dir + "/../share/mavrotel/" + kFileName})
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).absoluteFilePath();
    // Nothing was found, yet a path is returned, so that FormShow can name the file it failed to
    // open.
    return dir + "/" + kFileName;
}

} // namespace dxclusters

namespace {
constexpr int kClientWidth = 375;
}

// The path is settled once here, an empty FilePath meaning the usual search. FormShow runs last
// because it needs the grid, the label, the button and the layout margins.
TSettingsDXClusterSelectForm::TSettingsDXClusterSelectForm(QWidget* parent, const QString& FilePath,
                                                           const dxclusters::TClusterLine& Current)
    : QDialog(parent), FFilePath(FilePath.isEmpty() ? dxclusters::ClusterFilePath() : FilePath), FCurrent(Current)
{
    setWindowTitle(QStringLiteral("Select DX Cluster"));
    resize(kClientWidth, 430);
    DXCGrid = new QTableWidget(0, 4);
    DXCGrid->setObjectName(QStringLiteral("DXCGrid"));
    DXCGrid->setHorizontalHeaderLabels({"DX Cluster", "URL", "Port", "Type"});
    DXCGrid->verticalHeader()->hide();
    DXCGrid->verticalHeader()->setDefaultSectionSize(16);
    DXCGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DXCGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DXCGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DXCGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Label1 = new QLabel;
    OKButton = new QPushButton(QStringLiteral("&OK"));
    OKButton->setDefault(true);
    OKButton->setEnabled(false);
    CancelButton = new QPushButton(QStringLiteral("Cancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DXCGrid, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label1, 1);
    bottom->addWidget(OKButton);
    bottom->addWidget(CancelButton);
    layout->addLayout(bottom);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // OK is there for a row that names a cluster, however it became current.
    connect(DXCGrid, &QTableWidget::currentCellChanged, this,
            [this] { OKButton->setEnabled(Selected().has_value()); });
    // A double click on a row without a name does nothing, matching the disabled OK button.
    connect(DXCGrid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (Selected())
            accept();
    });
    FormShow();
}

// The order matters: rows first, then column widths, then the window width computed from them, and
// the choice of a row last. It starts by dropping the old rows, so a repeated call does not double
// the list.
void TSettingsDXClusterSelectForm::FormShow()
{
    DXCGrid->setRowCount(0);
    QFile file(FFilePath);
    if (file.open(QIODevice::ReadOnly)) {
        QStringList lines = dxclusters::DecodeClusterFile(file.readAll()).split(u'\n');
        // A file ending in a line break leaves one empty piece after the split: "a\nb\n" gives
        // "a", "b" and "". Only that last piece is dropped, so an empty file counts 0 entries
        // while empty lines in the middle are kept.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (QString line : lines) {
            // The split was at the line feed alone, so files with CR LF line ends still carry the
            // CR, which would otherwise stick to the type.
            if (line.endsWith(u'\r'))
                line.chop(1);
            // The parser supplies port "23" even for an empty line, which is why the port cell
            // below is blanked separately.
            const auto c = dxclusters::ParseClusterLine(line);
            const int row = DXCGrid->rowCount();
            DXCGrid->insertRow(row);
            // An empty line stays an empty row.
            const QString cells[] = {c.Name, c.Host, line.isEmpty() ? QString() : c.Port, c.Type};
            for (int col = 0; col < 4; ++col)
                DXCGrid->setItem(row, col, new QTableWidgetItem(cells[col]));
        }
        // Counts lines of the file, so empty rows are included in the number.
        Label1->setText(lines.size() == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(lines.size()));
    } else {
        Label1->setText(QStringLiteral("File %1 not found!").arg(QDir::toNativeSeparators(FFilePath)));
    }
    // Must come before the header length is read below, which is the sum of the column widths.
    for (int col = 0; col < 4; ++col)
        AutoSizeColumn(col);
    // Wide enough for every column whole, within the screen.
    const int grid = DXCGrid->horizontalHeader()->length() + 2 * DXCGrid->frameWidth()
                     + DXCGrid->verticalScrollBar()->sizeHint().width();
    const QMargins margins = layout()->contentsMargins();
    // The screen limit is applied after the minimum and so overrides it. A grid of 500 with
    // margins of 9 and 9 asks for 518; on a screen with 400 available the form gets 400, and the
    // grid has to scroll.
    int width = std::max(kClientWidth, grid + margins.left() + margins.right());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        width = std::min(width, screen->availableGeometry().width());
    resize(width, height());
    SelectCurrent();
}

// Tries three matches from strict to loose: the address with its port, then the exact name, then
// the first row that has a name. An edited name therefore still finds its cluster by address, and
// an edited address finds it by name.
void TSettingsDXClusterSelectForm::SelectCurrent()
{
    auto cell = [this](int row, int col) { return DXCGrid->item(row, col) ? DXCGrid->item(row, col)->text() : QString(); };
    // Returns the first fitting row or -1. Rows without a name are skipped in each search, because
    // Selected would refuse them and OK would stay disabled.
    auto find = [&](const std::function<bool(int)>& matches) {
        for (int r = 0; r < DXCGrid->rowCount(); ++r)
            if (!cell(r, 0).isEmpty() && matches(r))
                return r;
        return -1;
    };
    const QString host = FCurrent.Host.trimmed();
    // Host case and outer spaces do not count. A port in the settings must match too, so one host
    // listed with ports 7300 and 8000 gives the right row; with no port set, the first row of that
    // host is taken.
    int row = host.isEmpty() ? -1 : find([&](int r) {
        return cell(r, 1).trimmed().compare(host, Qt::CaseInsensitive) == 0
               && (FCurrent.Port.isEmpty() || cell(r, 2).trimmed() == FCurrent.Port.trimmed());
    });
    if (row < 0 && !FCurrent.Name.isEmpty())
        row = find([&](int r) { return cell(r, 0) == FCurrent.Name; });
    if (row < 0)
        row = find([](int) { return true; });
    if (row >= 0) {
        DXCGrid->setCurrentCell(row, 0);
        DXCGrid->scrollToItem(DXCGrid->item(row, 0));
    } else {
        // No row can be chosen, so the current cell is cleared as well and Selected returns
        // nothing.
        DXCGrid->setCurrentCell(-1, -1);
    }
    // Set directly as well, since currentCellChanged is not sent when the current cell stays the
    // same, as in an empty grid.
    OKButton->setEnabled(Selected().has_value());
}

// Takes the widest of the header and all cell texts, then adds room for the cell's edges. With a
// widest text of 100 and a focus margin of 2 the column becomes 100 + 5 + 4 + 6 = 115.
void TSettingsDXClusterSelectForm::AutoSizeColumn(int Column)
{
    const QFontMetrics fm(DXCGrid->font());
    int widest = fm.horizontalAdvance(DXCGrid->horizontalHeaderItem(Column)->text());
    for (int r = 0; r < DXCGrid->rowCount(); ++r)
        if (const QTableWidgetItem* it = DXCGrid->item(r, Column))
            widest = std::max(widest, fm.horizontalAdvance(it->text()));
    DXCGrid->setColumnWidth(Column, widest + 5 + 2 * DXCGrid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 6);
}

// Reads the current row, so it still works after the dialog has closed, as long as the form object
// lives. Only the name cell is tested for null: FormShow gives each row all four items, and code
// that adds rows must do the same.
std::optional<dxclusters::TClusterLine> TSettingsDXClusterSelectForm::Selected() const
{
    const int row = DXCGrid->currentRow();
    if (row < 0 || !DXCGrid->item(row, 0) || DXCGrid->item(row, 0)->text().isEmpty())
        return std::nullopt;
    dxclusters::TClusterLine c;
    c.Name = DXCGrid->item(row, 0)->text();
    c.Host = DXCGrid->item(row, 1)->text();
    c.Port = DXCGrid->item(row, 2)->text();
    c.Type = DXCGrid->item(row, 3)->text();
    return c;
}

TSettingsDXClusterFrame::TSettingsDXClusterFrame(QWidget* parent)
    : TSettingsPage(QStringLiteral("DX Cluster (Telnet)"), parent)
{
    DXClusterNameEdit = new QLineEdit;
    DXClusterHostEdit = new QLineEdit;
    DXClusterPortEdit = new QLineEdit;
    DXClusterPortEdit->setValidator(settings::PortValidator(DXClusterPortEdit));
    DXClusterPortEdit->setMaximumWidth(70);
    DXClusterCallEdit = new QLineEdit;
    DXClusterCallEdit->setPlaceholderText(QStringLiteral("your call sign"));
    DXClusterPasswordEdit = new QLineEdit;
    settings::StarPassword(DXClusterPasswordEdit);
    DXClustersButton = new QPushButton(QStringLiteral("..."));
    DXClustersButton->setMaximumWidth(32);
    DXClusterCheckBox = new QCheckBox(QStringLiteral("Auto-connect to &DX Telnet Cluster"));
    CommandsMemo = new QPlainTextEdit;
    CommandsMemo->setMaximumHeight(80);
    // These texts are just starting values; Fill replaces them with the module's commands.
    Command1Edit = new QLineEdit(QStringLiteral("SH/DX"));
    Command2Edit = new QLineEdit(QStringLiteral("SH/WWV"));
    Command3Edit = new QLineEdit(QStringLiteral("SH/U"));
    for (QLineEdit* e : {Command1Edit, Command2Edit, Command3Edit})
        e->setMaxLength(50);

    auto* name = new QHBoxLayout;
    name->addWidget(DXClusterNameEdit, 1);
    name->addWidget(DXClustersButton);
    auto* form = new QFormLayout;
    form->addRow(settings::Caption(QStringLiteral("&Name"), DXClusterNameEdit), name);
    form->addRow(settings::Caption(QStringLiteral("&Address"), DXClusterHostEdit), DXClusterHostEdit);
    form->addRow(settings::Caption(QStringLiteral("&Port"), DXClusterPortEdit), DXClusterPortEdit);
    form->addRow(settings::Caption(QStringLiteral("&User name"), DXClusterCallEdit), DXClusterCallEdit);
    UserNameNote = new QLabel(QStringLiteral("The cluster logs you in with this name: type your call sign."));
    UserNameNote->setObjectName(QStringLiteral("UserNameNote"));
    form->addRow(QString(), UserNameNote);
    form->addRow(settings::Caption(QStringLiteral("Pass&word"), DXClusterPasswordEdit), DXClusterPasswordEdit);
    form->addRow(QString(), DXClusterCheckBox);
    Body()->addLayout(form);
    Body()->addWidget(settings::Caption(QStringLiteral("Commands to send when the connection is established"),
                                        CommandsMemo));
    Body()->addWidget(CommandsMemo);
    auto* commands = new QFormLayout;
    commands->addRow(QStringLiteral("Command Button 1"), Command1Edit);
    commands->addRow(QStringLiteral("Command Button 2"), Command2Edit);
    commands->addRow(QStringLiteral("Command Button 3"), Command3Edit);
    Body()->addLayout(commands);
    DataFilesURLEdit = new QLineEdit;
    DataFilesURLEdit->setObjectName(QStringLiteral("DataFilesURLEdit"));
    DataFilesURLEdit->setPlaceholderText(QStringLiteral("https://..."));
    auto* files = new QFormLayout;
    files->addRow(settings::Caption(QStringLiteral("Data &files download address"), DataFilesURLEdit),
                  DataFilesURLEdit);
    Body()->addLayout(files);

    // textChanged is also sent for setText, so the note follows Fill and TakeCluster as well as
    // typing.
    for (QLineEdit* e : {DXClusterHostEdit, DXClusterCallEdit})
        connect(e, &QLineEdit::textChanged, this, [this] { UpdateUserNameNote(); });
    // No text has changed yet, so the first state of the note has to be set by hand.
    UpdateUserNameNote();

    // The picker starts from the edits, not from the stored settings, so it finds a cluster typed
    // but not yet applied. It lives on the stack until the lambda ends, which keeps Selected
    // readable after RunModal returns.
    connect(DXClustersButton, &QPushButton::clicked, this, [this] {
        TSettingsDXClusterSelectForm picker(this, {},
                                            {DXClusterNameEdit->text(), DXClusterHostEdit->text(),
                                             DXClusterPortEdit->text(), {}});
        if (platform::RunModal(picker) == QDialog::Accepted)
            if (auto c = picker.Selected())
                TakeCluster(*c);
    });
}

// A cluster without a user name cannot be connected to.
void TSettingsDXClusterFrame::UpdateUserNameNote()
{
    // Trimmed as in Apply, so a user name of spaces counts as missing here just as it would be
    // stored empty.
    UserNameNote->setVisible(!DXClusterHostEdit->text().trimmed().isEmpty()
                             && DXClusterCallEdit->text().trimmed().isEmpty());
}

// Overwrites name, address and port but keeps the user name and password. The type is not used, as
// the page has no field for it.
void TSettingsDXClusterFrame::TakeCluster(const dxclusters::TClusterLine& Line)
{
    DXClusterNameEdit->setText(Line.Name);
    DXClusterHostEdit->setText(Line.Host);
    DXClusterPortEdit->setText(settings::FilterPort(Line.Port));
    // The list names no user: the one thing still to type.
    if (DXClusterCallEdit->text().trimmed().isEmpty())
        DXClusterCallEdit->setFocus();
}

void TSettingsDXClusterFrame::Fill(const TSettingsModules& M)
{
    const TDMDX& dx = *M.DX;
    DXClusterNameEdit->setText(dx.Name);
    DXClusterHostEdit->setText(dx.Host);
    // Port 0 stands for "not set" and is shown as an empty edit; Apply turns the empty text back
    // into 0.
    DXClusterPortEdit->setText(dx.Port > 0 ? QString::number(dx.Port) : QString());
    DXClusterCallEdit->setText(dx.Username);
    DXClusterPasswordEdit->setText(dx.Password);
    DXClusterCheckBox->setChecked(dx.AutoConnect);
    CommandsMemo->setPlainText(dx.Commands.join(u'\n'));
    Command1Edit->setText(dx.Command1());
    Command2Edit->setText(dx.Command2());
    Command3Edit->setText(dx.Command3());
    // The ini module may be absent; the address edit is then left alone here and not stored by
    // Apply.
    if (M.Ini)
        DataFilesURLEdit->setText(M.Ini->DataFilesURL);
}

std::optional<TPageError> TSettingsDXClusterFrame::Validate() const
{
    const QString port = DXClusterPortEdit->text();
    // Without a host the cluster is simply not set up; a port is then not needed.
    if (port.isEmpty() && DXClusterHostEdit->text().trimmed().isEmpty())
        return std::nullopt;
    // toInt gives 0 for empty or unreadable text, so the range test covers those too: a host with
    // an empty port is refused, as is "70000". A port typed without a host is still checked.
    const int v = port.toInt();
    if (v < 1 || v > 65535)
        return Error(DXClusterPortEdit, QStringLiteral("The cluster port must be 1 to 65535."));
    return std::nullopt;
}

// Name and password are stored exactly as typed, while host and user name lose their outer spaces.
void TSettingsDXClusterFrame::Apply(const TSettingsModules& M)
{
    TDMDX& dx = *M.DX;
    dx.Name = DXClusterNameEdit->text();
    dx.Host = DXClusterHostEdit->text().trimmed();
    dx.Port = DXClusterPortEdit->text().toInt();
    dx.Username = DXClusterCallEdit->text().trimmed();
    dx.Password = DXClusterPasswordEdit->text();
    dx.AutoConnect = DXClusterCheckBox->isChecked();
    // The list is rebuilt from the memo, one command per line that is not blank: "SH/DX", an empty
    // line and " SH/WWV " give the two entries "SH/DX" and "SH/WWV".
    dx.Commands.clear();
    for (const QString& line : CommandsMemo->toPlainText().split(u'\n')) {
        const QString c = line.trimmed();
        if (!c.isEmpty())
            dx.Commands << c;
    }
    dx.SetCommand1(Command1Edit->text());
    dx.SetCommand2(Command2Edit->text());
    dx.SetCommand3(Command3Edit->text());
    // Called after the connection fields are all assigned, so the module does not react to a mix
    // of old and new values. Keep new connection fields above it.
    dx.ConnectionDataChanged();
    if (M.Ini)
        M.Ini->DataFilesURL = DataFilesURLEdit->text().trimmed();
}
