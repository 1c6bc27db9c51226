/*
 * Two small settings pages: a switch for the IPC server and a table of rotator presets. The IPC
 * page works directly on the server object, which may be absent. The rotator page keeps presets as
 * "name=azimuth" strings in the ini module; Fill splits them into two columns and Apply joins them
 * again. Entries are checked in stages: the cell editor filters typing, ValueListEditorValidate
 * reacts when an azimuth changes, and Validate tests the whole table. FFilling mutes the middle
 * stage while code, not the user, writes cells.
 */
#include "shell/settings/SettingsDevices.h"

#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

TSettingsIPCFrame::TSettingsIPCFrame(QWidget* parent)
    : TSettingsPage(QStringLiteral("IPC - Inter-Process Communication"), parent)
{
    IPCServerCheckBox = new QCheckBox(QStringLiteral("Enable Mavrotel IPC Server"));
    Body()->addWidget(IPCServerCheckBox);
    Body()->addWidget(settings::Note(QStringLiteral(
        "A client of the IPC server receives frequency and mode of both VFOs, power level, power switch, split and "
        "transmit state whenever one of them changes.")));
}

void TSettingsIPCFrame::Fill(const TSettingsModules& M)
{
    IIPCServer* ipc = M.FT2K->IPCServer();
    // Without a server the box is disabled and unticked, and Apply then has nothing to switch.
    IPCServerCheckBox->setEnabled(ipc != nullptr);
    IPCServerCheckBox->setChecked(ipc && ipc->Enabled());
}

void TSettingsIPCFrame::Apply(const TSettingsModules& M)
{
    if (IIPCServer* ipc = M.FT2K->IPCServer())
        ipc->SetEnabled(IPCServerCheckBox->isChecked());
}

namespace {
// Names upper case; azimuths digits and "." only (a "." is caught on leaving
// the cell, as the user may be typing a whole number).
class TRotatorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Filters what is typed in a cell, not what Fill puts there, so stored values can still hold
    // other characters and Validate must not rely on this. The cast gives null if the base class
    // made some other kind of editor, which is then returned as it is.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, o, index));
        if (edit) {
            if (index.column() == 0)
                edit->setValidator(settings::MaxLengthValidator(edit, 64, true));
            else
                edit->setValidator(new TFilterValidator(
                    [](const QString& t) {
                        // Keeps the allowed characters in order: "-45 deg" becomes "45".
                        QString out;
                        for (QChar c : t)
                            if (c.isDigit() || c == u'.')
                                out += c;
                        return out;
                    },
                    edit));
        }
        return edit;
    }
};
} // namespace

TSettingsRotatorFrame::TSettingsRotatorFrame(QWidget* parent) : TSettingsPage(QStringLiteral("YAESU Rotator"), parent)
{
    // The same 12 rows that Fill keeps as its minimum.
    ValueListEditor = new QTableWidget(12, 2);
    ValueListEditor->setObjectName(QStringLiteral("ValueListEditor"));
    ValueListEditor->setHorizontalHeaderLabels({"Country", "Azimuth"});
    ValueListEditor->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    ValueListEditor->verticalHeader()->hide();
    // The table does not take ownership of a delegate, so it is passed as the parent, which
    // deletes it.
    ValueListEditor->setItemDelegate(new TRotatorDelegate(ValueListEditor));
    ValueListEditor->setMinimumHeight(240);
    AppendButton = new QPushButton(QStringLiteral("Append row"));
    DeleteButton = new QPushButton(QStringLiteral("Delete row"));
    Body()->addWidget(settings::Note(
        QStringLiteral("Optional YAESU Rotator Presets for most used directions. Not all presets need to be entered.")));
    Body()->addWidget(ValueListEditor, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AppendButton);
    buttons->addWidget(DeleteButton);
    buttons->addStretch(1);
    Body()->addLayout(buttons);
    connect(AppendButton, &QPushButton::clicked, this,
            [this] { ValueListEditor->insertRow(ValueListEditor->rowCount()); });
    connect(DeleteButton, &QPushButton::clicked, this, [this] {
        const int row = ValueListEditor->currentRow();
        if (row >= 0 && !Text(row, 0).isEmpty())
            ValueListEditor->removeRow(row);
    });
    // itemChanged is sent for changes made by code as well, hence the FFilling test. Column 0 has
    // no check at this point; names are tested in Validate.
    connect(ValueListEditor, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!FFilling && item->column() == 1)
            ValueListEditorValidate(item->row());
    });
}

// A cell never filled has no item at all, so rows from setRowCount or insertRow read as empty text
// here instead of ending in a null pointer.
QString TSettingsRotatorFrame::Text(int Row, int Column) const
{
    const QTableWidgetItem* it = ValueListEditor->item(Row, Column);
    return it ? it->text().trimmed() : QString();
}

// Returns the reason a name cannot be stored, or an empty string. Fill cuts at the first "=", so a
// name "A=B" with azimuth 90 would come back as name "A" and azimuth "B=90". In ini files ";"
// starts a comment and "[" a section.
QString TSettingsRotatorFrame::NameProblem(const QString& Name)
{
    if (Name.contains(u'='))
        return QStringLiteral("A preset name must not contain \"=\": %1").arg(Name);
    if (Name.startsWith(u';') || Name.startsWith(u'['))
        return QStringLiteral("A preset name must not begin with \"%1\": %2").arg(Name.left(1), Name);
    return {};
}

void TSettingsRotatorFrame::ValueListEditorValidate(int Row)
{
    const QString text = Text(Row, 1);
    if (text.isEmpty())
        return;
    bool ok = false;
    const int azimuth = text.toInt(&ok);
    // "45.5" gets through the typing filter but is no whole number, so it ends here. The text
    // stays in the cell for the user to correct, and Validate refuses it if it is still there.
    if (!ok) {
        platform::ShowMessage(platform::MsgType::Error,
                              QStringLiteral("\"%1\" is no whole number of degrees.").arg(text), platform::mbOK, this);
        return;
    }
    if (azimuth > 360) {
        platform::ShowMessage(platform::MsgType::Error, QStringLiteral("Direction may not be greater than 360!"),
                              platform::mbOK, this);
        // setText sends itemChanged again; the flag keeps that from calling this method a second
        // time. The item exists, since its text was not empty above.
        FFilling = true;
        ValueListEditor->item(Row, 1)->setText(QStringLiteral("360"));
        FFilling = false;
    }
}

void TSettingsRotatorFrame::Fill(const TSettingsModules& M)
{
    // Keeps a bad stored azimuth from opening a message box while the table is being loaded.
    FFilling = true;
    const QStringList& presets = M.Ini->RotatorPresets;
    // Three presets still give 12 rows, and 15 presets give 15. Rows appended but not stored
    // disappear here.
    ValueListEditor->setRowCount(std::max<int>(12, int(presets.size())));
    ValueListEditor->clearContents();
    for (int r = 0; r < presets.size(); ++r) {
        // An entry without "=" is shown whole as a name with an empty azimuth.
        const qsizetype eq = presets[r].indexOf(u'=');
        ValueListEditor->setItem(r, 0, new QTableWidgetItem(eq < 0 ? presets[r] : presets[r].left(eq)));
        ValueListEditor->setItem(r, 1, new QTableWidgetItem(eq < 0 ? QString() : presets[r].mid(eq + 1)));
    }
    FFilling = false;
}

// Stops at the first bad row. Fully empty rows are skipped, and a name without an azimuth is
// allowed, but an azimuth needs a name. The lower limit of 0 is tested here, as a stored value can
// be negative though the editor drops a typed "-".
std::optional<TPageError> TSettingsRotatorFrame::Validate() const
{
    for (int r = 0; r < ValueListEditor->rowCount(); ++r) {
        const QString name = Text(r, 0), azimuth = Text(r, 1);
        if (name.isEmpty() && azimuth.isEmpty())
            continue;
        if (name.isEmpty())
            return Error(ValueListEditor, QStringLiteral("The preset with azimuth %1 has no name.").arg(azimuth));
        if (QString why = NameProblem(name); !why.isEmpty())
            return Error(ValueListEditor, why);
        bool ok = false;
        const int v = azimuth.toInt(&ok);
        if (!azimuth.isEmpty() && (!ok || v < 0 || v > 360))
            return Error(ValueListEditor,
                         QStringLiteral("The azimuth of %1 must be a whole number from 0 to 360: %2").arg(name, azimuth));
    }
    return std::nullopt;
}

// Empty rows are left out, so gaps close up: presets in rows 0 and 5 come back in rows 0 and 1 at
// the next Fill. A name without an azimuth is stored with its "=", as in "EU=".
void TSettingsRotatorFrame::Apply(const TSettingsModules& M)
{
    QStringList presets;
    for (int r = 0; r < ValueListEditor->rowCount(); ++r) {
        const QString name = Text(r, 0), azimuth = Text(r, 1);
        if (!name.isEmpty() || !azimuth.isEmpty())
            presets << name + u'=' + azimuth;
    }
    M.Ini->RotatorPresets = presets;
}
