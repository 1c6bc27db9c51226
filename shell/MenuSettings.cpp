/*
 * Reads a radio's menu description file into entries and runs the dialog that shows, asks for and
 * changes those menu values over CAT. ParseMenuFile turns the bytes into entries through
 * ParseMenuLine, and FormCreate builds a tree of groups and entries from them. Choosing an entry
 * fills the one editor that suits its data type and asks the radio for the current value; the
 * answer comes back through the engine's OnMenuSettings handler and overwrites the editor.
 * FFilling marks changes made by code, so that only the user's own edits enable Apply. The handler
 * points at the dialog, so it has to be unbound before the dialog goes away.
 */
#include "shell/MenuSettings.h"

#include "core/FTCATInterface.h"
#include "core/MenuSettings.h"
#include "core/AppFolders.h"
#include "core/RCUtils.h"
#include "platform/core/SpecialFolders.h"
#include "widgets/Colors.h"
#include "widgets/Shape.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Holds the menu number on entry items only. Group items carry no data under this role, which is
// how TreeView1Change tells the two apart.
constexpr int kNumberRole = Qt::UserRole;
// Choices separated by "|", the same form as the Values field, so FillValueGroup gives them the
// indexes 0 to 3.
const QString kFT2000DPowerSteps = QStringLiteral("20 W|50 W|100 W|200 W");

// A numeric field: empty keeps the default; anything else must be a number.
template <typename T>
bool ReadNumber(const QString& field, T& value)
{
    // An empty field returns true without touching value, so the caller's default stands.
    const QString text = field.trimmed();
    if (text.isEmpty())
        return true;
    bool ok = false;
    // Parsed as 64 bits first, so a number too large for T is refused instead of being cut down to
    // a wrong value.
    const qlonglong number = text.toLongLong(&ok);
    if (!ok || number < std::numeric_limits<T>::min() || number > std::numeric_limits<T>::max())
        return false;
    value = T(number);
    return true;
}

// The one form used for menu numbers, both in TMenuEntry::No and in the EX commands: 7 becomes
// "007".
QString ThreeDigits(int32_t number) { return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')); }

// Sign first, then at least two digits: -5 "-05", 0 "+00", 12 "+12"; a
// longer field gets more digits.
QString SignedValue(int32_t value, int32_t length)
{
    // One place of the length goes to the sign. Length 4 leaves three digits, so -5 becomes
    // "-005"; lengths up to 3 give two.
    const int digits = std::max(2, int(length) - 1);
    // Widened before qAbs because the lowest int32_t has no positive counterpart in 32 bits.
    return (value < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        + QStringLiteral("%1").arg(qAbs(qlonglong(value)), digits, 10, QLatin1Char('0'));
}

QLabel* WhiteLabel(QWidget* parent, bool wrap)
{
    auto* label = new QLabel(parent);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(p);
    label->setWordWrap(wrap);
    // Plain text, because the label shows text from the menu file, and a "<" in it must not be
    // taken for markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Black with large bold light-blue text, like the radio's own display.
QLabel* DisplayPanel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, Qt::black);
    // The constant is in blue, green, red order: blue 0xFF, green 0xC0, red 0x80.
    p.setColor(QPalette::WindowText, widgets::FromBGR(0xFFC080));
    label->setPalette(p);
    QFont f = widgets::MapFontPixels(QStringLiteral("Tahoma"), 32);
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    label->setFixedHeight(48);
    return label;
}

} // namespace

// Splits a line into 13 fields at its first 12 semicolons and returns false if there are fewer, if
// the number is not within 1 to 999, or if a numeric field is malformed. Entry is written only on
// success, so a refused line leaves the caller's object as it was.
bool ParseMenuLine(const QString& Line, TMenuEntry& Entry, bool FT2000D)
{
    QStringList fields;
    int from = 0;
    for (int i = 0; i < 12; ++i) {
        const int at = Line.indexOf(u';', from);
        if (at < 0)
            return false;
        fields << Line.mid(from, at - from);
        from = at + 1;
    }
    fields << Line.mid(from); // the advice keeps its own ";"

    TMenuEntry e;
    e.Group = fields[0];
    bool ok = false;
    const int number = fields[1].trimmed().toInt(&ok);
    if (!ok || number < 1 || number > 999)
        return false;
    // Normalised, so "7" and "007" in the file give the same No. The duplicate check in
    // ParseMenuFile and the test for "144" below compare these strings.
    e.No = ThreeDigits(number);
    e.Name = fields[2];
    e.Description = fields[3];
    e.DataType = fields[4].trimmed();
    if (!ReadNumber(fields[5], e.Length))
        return false;
    e.P2Command = fields[6];
    // With a "|" the field is a range, and "0|100" gives Min 0 and Max 100. ReadNumber would let
    // an empty half pass as a default, so both halves are checked for text first. Without a "|"
    // Min and Max keep their defaults.
    const int bar = e.P2Command.indexOf(u'|');
    if (bar >= 0) {
        const QString low = e.P2Command.left(bar).trimmed();
        const QString high = e.P2Command.mid(bar + 1).trimmed();
        if (low.isEmpty() || high.isEmpty() || !ReadNumber(low, e.Min) || !ReadNumber(high, e.Max))
            return false;
    }
    if (!ReadNumber(fields[7], e.Step) || !ReadNumber(fields[8], e.DefVal))
        return false;
    e.Values = fields[9];
    e.Default = fields[10];
    e.Func = fields[11];
    e.Advice = fields[12];
    // On the FT2000D the choices of entry 144 are replaced whatever the file says, since this
    // model shares its file with the FT2000 (see MenuFileName).
    if (FT2000D && e.No == QLatin1String("144"))
        e.Values = kFT2000DPowerSteps;
    Entry = e;
    return true;
}

// Returns the entries in file order and counts in Skipped the lines that were malformed or
// repeated a number. Blank lines are passed over without being counted, and an empty file gives no
// entries.
TMenuFile ParseMenuFile(const QByteArray& Bytes, bool FT2000D)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(Bytes);
    // Latin-1 gives every byte a character, so this second reading cannot fail, and a file that is
    // not valid UTF-8 still loads.
    if (utf8.hasError())
        text = QString::fromLatin1(Bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    TMenuFile file;
    QStringList lines = text.split(u'\n');
    // The first line is dropped without a look at it, so an entry placed there would be lost.
    for (int i = 1; i < lines.size(); ++i) { // line 0 is the header
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        TMenuEntry entry;
        if (!ParseMenuLine(line, entry, FT2000D)) {
            ++file.Skipped;
            continue;
        }
        // The first entry with a number wins and later ones are skipped. FormCreate relies on
        // this: its map from number to index has room for one entry per number.
        const bool repeated = std::any_of(file.Entries.begin(), file.Entries.end(),
                                          [&](const TMenuEntry& e) { return e.No == entry.No; });
        if (repeated) {
            ++file.Skipped;
            continue;
        }
        file.Entries.push_back(entry);
    }
    return file;
}

// An empty result means there is no menu file for the model; FormCreate then shows a message and
// leaves the tree empty.
QString MenuFileName(TTransceiver Model)
{
    switch (Model) {
    case TTransceiver::FT2000:
    case TTransceiver::FT2000D: return QStringLiteral("menu_ft2000.dat");
    case TTransceiver::FTDX5000: return QStringLiteral("menu_ftdx5000.dat");
    case TTransceiver::FT950: break;
    }
    return {};
}

// The order matters when the list is given to TMenuForm, which takes the first folder that has the
// file: a copy in the common data folder is used before the one beside the program.
QStringList MenuFileFolders()
{
    QStringList folders;
    // Without a known common folder the path would be a bare "/Mavrotel".
    if (!GetSpecialFolder(CSIDL_COMMON_APPDATA).isEmpty())
        folders << CommonAppDataPath(QStringLiteral("Mavrotel"));
    const QString program = platform::ProgramFolder();
    if (!program.isEmpty())
        folders << program;
    return folders;
}

// --- Dialog ----------------------------------------------------------------

TMenuForm::TMenuForm(TFTCATInterface& Engine, QWidget* parent, const QStringList& Folders)
    : QDialog(parent), FEngine(Engine)
{
    // The controls must exist first, because FormCreate writes to the labels and the tree straight
    // away.
    CreateControls();
    FormCreate(Folders);
}

// Covers a dialog destroyed without going through done(). After done() FormClose finds FBound
// false and does nothing.
TMenuForm::~TMenuForm() { FormClose(); }

// Builds the widgets and then connects them. The widgets belong to their Qt parents, so nothing
// here is deleted by hand. The editors get their content and visibility later, from
// ClearMenuDisplay and TreeView1Change.
void TMenuForm::CreateControls()
{
    setObjectName(QStringLiteral("MenuForm"));
    setWindowTitle(QStringLiteral("Transceiver Menu"));
    setFixedSize(794, 411);

    auto* outer = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setFixedWidth(300);
    left->addWidget(TreeView1, 1);
    auto* below = new QHBoxLayout;
    MenuEntriesLabel = new QLabel(this);
    below->addWidget(MenuEntriesLabel, 1);
    WaitShape = new widgets::TShape(this);
    WaitShape->setFixedSize(75, 5);
    WaitShape->SetPenWidth(0);
    WaitShape->SetBrushColor(widgets::FromBGR(kWaitingColor));
    below->addWidget(WaitShape, 0, Qt::AlignVCenter);
    left->addLayout(below);
    outer->addLayout(left);

    // The entry's side, dark so it reads like the radio's own display.
    auto* right = new QWidget(this);
    right->setAutoFillBackground(true);
    QPalette dark = right->palette();
    dark.setColor(QPalette::Window, widgets::FromBGR(0x404040));
    right->setPalette(dark);
    outer->addWidget(right, 1);
    auto* column = new QVBoxLayout(right);

    auto* display = new QHBoxLayout;
    MenuPanel = DisplayPanel(right);
    MenuPanel->setFixedWidth(90);
    NamePanel = DisplayPanel(right);
    display->addWidget(MenuPanel);
    display->addWidget(NamePanel, 1);
    column->addLayout(display);

    DescriptionLabel = WhiteLabel(right, true);
    QFont bold = DescriptionLabel->font();
    bold.setBold(true);
    DescriptionLabel->setFont(bold);
    column->addWidget(DescriptionLabel);
    FunctionLabel = WhiteLabel(right, true);
    column->addWidget(FunctionLabel);

    auto* facts = new QGridLayout;
    ValuesLabel2 = WhiteLabel(right, false);
    ValuesLabel2->setText(QStringLiteral("Values"));
    ValuesLabel = WhiteLabel(right, true);
    DefaultLabel2 = WhiteLabel(right, false);
    DefaultLabel2->setText(QStringLiteral("Default"));
    DefaultLabel = WhiteLabel(right, true);
    facts->addWidget(ValuesLabel2, 0, 0);
    facts->addWidget(ValuesLabel, 0, 1);
    facts->addWidget(DefaultLabel2, 1, 0);
    facts->addWidget(DefaultLabel, 1, 1);
    facts->setColumnStretch(1, 1);
    column->addLayout(facts);

    // The three editors share one place; one at most is shown.
    auto* editors = new QHBoxLayout;
    ValueEdit = new QSpinBox(right);
    ValueEdit->setFixedWidth(100);
    ValueCheckBox = new QCheckBox(QStringLiteral("nAin(MAIN)"), right);
    QPalette white = ValueCheckBox->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    ValueCheckBox->setPalette(white);
    ValueGroupBox = new QWidget(right);
    // FillValueGroup copies this palette to each radio button it makes, so the captions stay
    // readable on the dark side.
    ValueGroupBox->setPalette(white);
    auto* choices = new QGridLayout(ValueGroupBox);
    choices->setContentsMargins(0, 0, 0, 0);
    choices->setVerticalSpacing(0);
    ValueGroup = new QButtonGroup(this);
    ValueGroup->setExclusive(true);
    ValueBox = new QListWidget(right);
    ValueBox->setMaximumHeight(150);
    editors->addWidget(ValueEdit, 0, Qt::AlignTop);
    editors->addWidget(ValueCheckBox, 0, Qt::AlignTop);
    editors->addWidget(ValueGroupBox, 1);
    editors->addWidget(ValueBox, 1);
    editors->addStretch(0);
    column->addLayout(editors, 1);

    AdviceLabel = WhiteLabel(right, true);
    column->addWidget(AdviceLabel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ApplyButton = new QPushButton(QStringLiteral("&Apply"), right);
    ApplyButton->setEnabled(false);
    // Together with the default set on OK, this keeps Enter from triggering Apply or Cancel merely
    // because one of them has the focus.
    ApplyButton->setAutoDefault(false);
    OKButton = new QPushButton(QStringLiteral("&OK"), right);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), right);
    CancelButton->setAutoDefault(false);
    buttons->addWidget(ApplyButton);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    column->addLayout(buttons);

    // OK and Cancel both just end the dialog through done(). A value is sent to the radio by
    // ApplyButtonClick alone.
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { TreeView1Change(); });
    connect(ValueEdit, &QSpinBox::valueChanged, this, [this] { ValueChange(); });
    // An exclusive group reports both the button that goes off and the one that goes on; only the
    // latter counts as the change.
    connect(ValueGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            ValueChange();
    });
    connect(ValueBox, &QListWidget::itemChanged, this, [this] { ValueChange(); });
    // The spin box is enabled or disabled first, then the change is noted for Apply.
    connect(ValueCheckBox, &QCheckBox::toggled, this, [this] {
        ValueCheckBoxClick();
        ValueChange();
    });
}

// Loads the model's menu file, fills the tree and, as the last step, binds the answer handler.
// Both early returns leave a message in MenuEntriesLabel and FBound false, so FormClose has
// nothing to undo.
void TMenuForm::FormCreate(const QStringList& Folders)
{
    ClearMenuDisplay(false);
    TreeView1->clear();
    // 0 means no entry is chosen. Parsed numbers start at 1, so no answer can match it.
    FSelectedMenuNo = 0;
    FModel = FEngine.Transceiver();

    const QString name = MenuFileName(FModel);
    if (name.isEmpty()) {
        MenuEntriesLabel->setText(QStringLiteral("No menu file for this radio"));
        return;
    }
    // The first folder that has the file decides. If that file cannot be opened, the remaining
    // folders are not tried and the "not found" message appears.
    for (const QString& folder : Folders) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo(path).isFile()) {
            FFileName = path;
            break;
        }
    }
    QFile file(FFileName);
    if (FFileName.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        FFileName.clear();
        MenuEntriesLabel->setText(QStringLiteral("File %1 not found!").arg(name));
        return;
    }

    TMenuFile menu = ParseMenuFile(file.readAll(), FModel == TTransceiver::FT2000D);
    FEntries = std::move(menu.Entries);
    QTreeWidgetItem* root = nullptr;
    QString group;
    for (size_t i = 0; i < FEntries.size(); ++i) {
        const TMenuEntry& e = FEntries[i];
        // The map holds indexes into FEntries, so the vector must not be reordered or shortened
        // while the map is in use.
        FByNumber[e.No.toInt()] = i;
        // A new heading starts whenever the group differs from that of the entry before. Entries
        // of one group therefore have to stand together in the file; a group that comes back later
        // gets a second heading.
        if (e.Group != group) {
            root = new QTreeWidgetItem(TreeView1, QStringList{e.Group});
            group = e.Group;
        }
        // No heading exists yet while the leading entries have an empty group. Those are counted
        // in the label but get no item in the tree.
        if (root) {
            auto* item = new QTreeWidgetItem(root, QStringList{e.No + QStringLiteral(" - ") + e.Description});
            item->setData(0, kNumberRole, e.No.toInt());
        }
    }
    QString label = QStringLiteral("%1 menu entries").arg(FEntries.size());
    if (menu.Skipped > 0)
        label += QStringLiteral(", %1 lines skipped").arg(menu.Skipped);
    MenuEntriesLabel->setText(label);

    // The lambda holds a bare pointer to this dialog, so FormClose must clear it before the dialog
    // is destroyed.
    FEngine.OnMenuSettings = [this](int32_t MenuNo, const QString& MenuParameter) {
        MenuSettingsReceived(MenuNo, MenuParameter);
    };
    FBound = true;
}

void TMenuForm::FormClose()
{
    // Without this check a dialog that never bound its handler would clear one that somebody else
    // had set.
    if (!FBound)
        return;
    FEngine.OnMenuSettings = nullptr;
    FBound = false;
}

// accept() and reject() both end up here, so answers stop reaching the dialog before it closes,
// whichever way it is closed.
void TMenuForm::done(int result)
{
    FormClose();
    QDialog::done(result);
}

// Returns nullptr for an unknown number. The pointer leads into FEntries and holds only as long as
// that vector is unchanged.
const TMenuEntry* TMenuForm::Entry(int32_t MenuNo) const
{
    const auto it = FByNumber.find(MenuNo);
    return it == FByNumber.end() ? nullptr : &FEntries[it->second];
}

bool TMenuForm::FT2000Model() const { return FModel == TTransceiver::FT2000 || FModel == TTransceiver::FT2000D; }

void TMenuForm::SetWaitColor(uint32_t Color) { WaitShape->SetBrushColor(widgets::FromBGR(Color)); }

// Empties the texts and hides all the editors; the caller then shows the one it needs. Shown is
// true when an entry is about to be filled in, and false puts the prompt in place of the
// description and hides the two captions.
void TMenuForm::ClearMenuDisplay(bool Shown)
{
    DescriptionLabel->setText(Shown ? QString() : kPrompt);
    for (QLabel* label : {MenuPanel, NamePanel, FunctionLabel, ValuesLabel, DefaultLabel, AdviceLabel})
        label->clear();
    ValueEdit->hide();
    ValueGroupBox->hide();
    ValueBox->hide();
    ValueCheckBox->hide();
    ValuesLabel2->setVisible(Shown);
    DefaultLabel2->setVisible(Shown);
}

// Replaces the radio buttons with one per item. The position in Items becomes the button's id, and
// this id is the number exchanged with the radio. An Index without a button leaves nothing
// checked, and ValueGroupIndex then gives -1.
void TMenuForm::FillValueGroup(const QStringList& Items, int Index)
{
    // buttons() returns a list of its own, so taking buttons out of the group does not disturb the
    // loop. Deleting a button also takes it out of the grid.
    for (QAbstractButton* b : ValueGroup->buttons()) {
        ValueGroup->removeButton(b);
        delete b;
    }
    auto* grid = static_cast<QGridLayout*>(ValueGroupBox->layout());
    FValueGroupColumns = Items.size() < 10 ? 1 : 2;
    // Rounded up, and filled column by column. With 11 items there are 2 columns and (11 + 1) / 2
    // = 6 rows, so item 5 ends the first column and item 6 goes to row 0 of the second.
    const int rows = (int(Items.size()) + FValueGroupColumns - 1) / FValueGroupColumns;
    for (int i = 0; i < Items.size(); ++i) {
        auto* button = new QRadioButton(Items[i], ValueGroupBox);
        button->setPalette(ValueGroupBox->palette());
        ValueGroup->addButton(button, i);
        grid->addWidget(button, i % rows, i / rows);
    }
    if (QAbstractButton* b = ValueGroup->button(Index))
        b->setChecked(true);
}

int TMenuForm::ValueGroupIndex() const { return ValueGroup->checkedId(); }

// Fills the right side for the tree's current item. For an entry the file's default, or a neutral
// start, goes into the editor first, then the radio is asked for the real value. The type decides
// the editor: INT the spin box, ENUM the radio buttons, VALS the list of check boxes, and
// kGEnESNBLVL, tested by name before the types, the spin box with the check box.
void TMenuForm::TreeView1Change()
{
    QTreeWidgetItem* item = TreeView1->currentItem();
    // Setting the editors emits the same signals as the user's edits; while this is true
    // ValueChange ignores them.
    FFilling = true;
    const QVariant number = item ? item->data(0, kNumberRole) : QVariant();
    const TMenuEntry* e = number.isValid() ? Entry(number.toInt()) : nullptr;
    if (e) {
        ClearMenuDisplay(true);
        FSelectedMenuNo = number.toInt();
        FLastMenuNo = FSelectedMenuNo;
        MenuPanel->setText(e->No);
        NamePanel->setText(e->Name);
        FunctionLabel->setText(e->Func);
        DescriptionLabel->setText(e->Description);
        DefaultLabel->setText(e->Default);
        AdviceLabel->setText(e->Advice.isEmpty() ? QString() : QStringLiteral("Advice: ") + e->Advice);

        if (e->Name == kGEnESNBLVL) {
            ValuesLabel->setText(e->Values);
            ValueEdit->setRange(e->Min, e->Max);
            ValueEdit->setSingleStep(std::max(1, int(e->Step)));
            ValueEdit->setValue(e->Min);
            ValueEdit->show();
            // For this entry 1000 stands for the ticked check box rather than a number for the
            // spin box, which starts at Min.
            ValueCheckBox->setChecked(e->DefVal == 1000);
            ValueCheckBox->show();
            // Set here as well, because toggled is emitted only when the tick changes. Otherwise
            // the spin box could keep the enabled state left by another entry.
            ValueEdit->setEnabled(e->DefVal < 1000);
        } else if (e->DataType == QLatin1String("INT")) {
            ValuesLabel->setText(e->Values);
            // The range comes before the value, because QSpinBox forces a value into the range it
            // has at that moment.
            ValueEdit->setRange(e->Min, e->Max);
            // A step below 1 is raised to 1, so the arrows still move the value.
            ValueEdit->setSingleStep(std::max(1, int(e->Step)));
            ValueEdit->setValue(int(std::clamp<int64_t>(e->DefVal, e->Min, e->Max)));
            ValueEdit->setEnabled(true);
            ValueEdit->show();
        } else if (e->DataType == QLatin1String("ENUM")) {
            FillValueGroup(e->Values.split(u'|'), int(e->DefVal));
            ValueGroupBox->show();
        } else if (e->DataType == QLatin1String("VALS")) {
            // The file's default is not applied to this type: the boxes start unticked and the
            // radio's answer ticks them.
            ValueBox->clear();
            for (const QString& choice : e->Values.split(u'|')) {
                auto* row = new QListWidgetItem(choice, ValueBox);
                row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
                row->setCheckState(Qt::Unchecked);
            }
            ValueBox->show();
        }
        // Asked last: an answer that comes at once lands on the filled editor.
        SetWaitColor(kWaitingColor);
        FEngine.PrepareTX();
        FEngine.MenuSettings().GetMenu(FSelectedMenuNo);
    } else {
        // A group: the shown entry stays the one answers are for.
        ClearMenuDisplay(false);
        if (item)
            item->setExpanded(true);
    }
    // What has just been filled in is not an edit, so there is nothing to apply yet.
    ApplyButton->setEnabled(false);
    FFilling = false;
}

// Takes the radio's answer into the editor, but only if it is for the chosen entry; a late answer
// for an entry left meanwhile does not touch the fields. The lamp changes to the answered colour
// only if the text could be used, so a malformed answer leaves it waiting.
void TMenuForm::MenuSettingsReceived(int32_t MenuNo, const QString& MenuParameter)
{
    const TMenuEntry* e = MenuNo == FSelectedMenuNo ? Entry(MenuNo) : nullptr;
    if (e) {
        FFilling = true;
        bool taken = false;
        int32_t value = 0;
        if (e->Name == kGEnESNBLVL) {
            if (ReadSignedDecimal(MenuParameter, value)) {
                ValueCheckBox->setChecked(value == 1000);
                ValueEdit->setEnabled(value != 1000);
                // 1000 only ticks the box; the spin box keeps its number, ready for when the box
                // is unticked.
                if (value != 1000)
                    ValueEdit->setValue(value);
                taken = true;
            }
        } else if (e->DataType == QLatin1String("INT")) {
            if (ReadSignedDecimal(MenuParameter, value)) {
                ValueEdit->setValue(value);
                taken = true;
            }
        } else if (e->DataType == QLatin1String("ENUM")) {
            bool ok = false;
            const int index = MenuParameter.toInt(&ok);
            // An index without a radio button is not taken, and the earlier choice stays.
            if (ok && ValueGroup->button(index)) {
                ValueGroup->button(index)->setChecked(true);
                taken = true;
            }
        } else if (e->DataType == QLatin1String("VALS")) {
            // One character per box, "1" for ticked: "101" ticks the first and third. Boxes beyond
            // the end of the text are unticked, and characters beyond Length or the list are
            // ignored.
            const int positions = std::min(int(e->Length), ValueBox->count());
            for (int i = 0; i < positions; ++i)
                ValueBox->item(i)->setCheckState(i < MenuParameter.size() && MenuParameter[i] == u'1' ? Qt::Checked
                                                                                                       : Qt::Unchecked);
            taken = true;
        }
        if (taken)
            SetWaitColor(kAnsweredColor);
        FFilling = false;
    }
    ApplyButton->setEnabled(false);
}

// Every editor reports here; Apply is enabled only when the change did not come from the code
// filling the editors.
void TMenuForm::ValueChange()
{
    if (!FFilling)
        ApplyButton->setEnabled(true);
}

void TMenuForm::ValueCheckBoxClick() { ValueEdit->setEnabled(!ValueCheckBox->isChecked()); }

// Gives the editor's value in the form the EX command carries, or an empty string if there is
// nothing to send: no chosen entry, no radio button checked, or an unknown data type. The order of
// the tests matters, as the special entry and the signed ones must be caught before the plain INT
// case.
QString TMenuForm::ValueText() const
{
    const TMenuEntry* e = FSelectedMenuNo > 0 ? Entry(FSelectedMenuNo) : nullptr;
    if (!e)
        return {};
    if (e->Name == kGEnESNBLVL)
        return ValueCheckBox->isChecked() ? QStringLiteral("1000") : ZeroPad(e->Length, ValueEdit->value());
    // The radio wants a sign on these, whatever the value's own sign.
    if ((FSelectedMenuNo == 92 && FT2000Model()) || (e->DataType == QLatin1String("INT") && e->Min < 0))
        return SignedValue(ValueEdit->value(), e->Length);
    if (e->DataType == QLatin1String("INT"))
        return ZeroPad(e->Length, ValueEdit->value());
    if (e->DataType == QLatin1String("ENUM")) {
        const int index = ValueGroupIndex();
        return index < 0 ? QString() : ZeroPad(e->Length, index);
    }
    if (e->DataType == QLatin1String("VALS")) {
        // Starts as Length zeros, so the text has its full length even if the list is shorter.
        // Length 4 with the first and third boxes ticked gives "1010".
        QString text(e->Length, u'0');
        for (int i = 0; i < std::min(int(e->Length), ValueBox->count()); ++i)
            if (ValueBox->item(i)->checkState() == Qt::Checked)
                text[i] = u'1';
        return text;
    }
    return {};
}

// Sends the value and then asks for it back. For entry 7 and value "1" these are "EX0071" and
// "EX007". The answer comes through MenuSettingsReceived, which shows what the radio holds and
// disables Apply again. PrepareTX goes before each of the two commands.
void TMenuForm::ApplyButtonClick()
{
    if (FSelectedMenuNo <= 0)
        return;
    const QString value = ValueText();
    if (value.isEmpty())
        return;
    const QString number = ThreeDigits(FSelectedMenuNo);
    FEngine.PrepareTX();
    FEngine.SendCATCommand(QStringLiteral("EX%1%2").arg(number, value));
    FEngine.PrepareTX();
    FEngine.SendCATCommand(QStringLiteral("EX%1").arg(number));
}

// Returns to the entry chosen last, if there was one and the tree has it; the tree must be filled
// before this is called. Making the item current runs TreeView1Change, so this also asks the radio
// for the value.
void TMenuForm::FindLastMenuNo()
{
    if (FLastMenuNo == 0)
        return;
    for (int r = 0; r < TreeView1->topLevelItemCount(); ++r) {
        QTreeWidgetItem* root = TreeView1->topLevelItem(r);
        for (int c = 0; c < root->childCount(); ++c) {
            QTreeWidgetItem* item = root->child(c);
            if (item->data(0, kNumberRole).toInt() == FLastMenuNo) {
                root->setExpanded(true);
                TreeView1->setCurrentItem(item);
                return;
            }
        }
    }
}
