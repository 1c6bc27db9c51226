/*
 * Builds the page for the fldigi engine and moves its values between the widgets and the RTTY
 * module. Fill copies the module into the widgets, Validate looks at the path and the port as they
 * stand on the page, and Apply writes the page back. Apply converts the port text again without
 * checking it, so it must only follow a Validate that found no error. The handlers set up in the
 * constructor change widgets alone, so nothing reaches the module before Apply.
 */
#include "shell/settings/SettingsRTTY.h"

#include "accessories/DataModuleRTTY.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

TSettingsMMTTYFrame::TSettingsMMTTYFrame(QWidget* parent)
    : TSettingsPage(QStringLiteral("RTTY - fldigi Engine"), parent)
{
    MMTTYFolderEdit = new QLineEdit;
    MMTTYFolderEdit->setObjectName(QStringLiteral("MMTTYFolderEdit"));
    MMTTYFolderEdit->setPlaceholderText(QStringLiteral("fldigi on the PATH"));
    BrowseButton = new QToolButton;
    BrowseButton->setText(QStringLiteral("..."));
    UseMMTTYEngineCheckBox = new QCheckBox(QStringLiteral("&Use fldigi Engine"));
    RunMMTTYLocalCheckBox = new QCheckBox(QStringLiteral("run &fldigi locally"));
    MMTTYHiddenCheckBox = new QCheckBox(QStringLiteral("Start fldigi hidden"));
    MMTTYMenuCheckBox = new QCheckBox(QStringLiteral("Show fldigi control menu"));
    MMTTYButtonsCheckBox = new QCheckBox(QStringLiteral("Show fldigi control buttons"));
    // fldigi takes no start option for it, so the stored value is only kept.
    MMTTYStayOnTopCheckBox = new QCheckBox(QStringLiteral("Stay-on-top (fldigi has no such option)"));
    MMTTYStayOnTopCheckBox->setToolTip(QStringLiteral("fldigi has no stay-on-top option: this setting is not used."));
    // Fill and Apply both leave this box out, so going through the page cannot change the stored
    // option.
    MMTTYStayOnTopCheckBox->setEnabled(false);
    IntervalEdit = new QSpinBox;
    // The upper limit also keeps the value inside the uint16_t that Apply casts it to. The arrows
    // move in steps of 250, but a typed value such as 300 is accepted as well.
    IntervalEdit->setRange(0, 2000);
    IntervalEdit->setSingleStep(250);
    IntervalEdit->setSuffix(QStringLiteral(" msec (or 0 for not)"));
    XmlRpcPortEdit = new QLineEdit;
    XmlRpcPortEdit->setValidator(settings::PortValidator(XmlRpcPortEdit));
    XmlRpcPortEdit->setMaximumWidth(70);

    auto* path = new QHBoxLayout;
    path->addWidget(MMTTYFolderEdit, 1);
    path->addWidget(BrowseButton);
    auto* form = new QFormLayout;
    form->addRow(settings::Caption(QStringLiteral("fldigi program (empty: the one on the PATH)"), MMTTYFolderEdit),
                 path);
    form->addRow(QString(), UseMMTTYEngineCheckBox);
    form->addRow(QString(), RunMMTTYLocalCheckBox);
    form->addRow(settings::Caption(QStringLiteral("fldigi &XML-RPC port"), XmlRpcPortEdit), XmlRpcPortEdit);
    Body()->addLayout(form);
    auto* options = new QGroupBox(QStringLiteral(" fldigi Options "));
    auto* optionsLayout = new QVBoxLayout(options);
    // Adding a box to this layout also makes the group box its parent, which then deletes it.
    for (QCheckBox* b : {MMTTYHiddenCheckBox, MMTTYMenuCheckBox, MMTTYButtonsCheckBox, MMTTYStayOnTopCheckBox})
        optionsLayout->addWidget(b);
    Body()->addWidget(options);
    auto* interval = new QFormLayout;
    interval->addRow(settings::Caption(QStringLiteral("Send Signal Level to client every "), IntervalEdit),
                     IntervalEdit);
    Body()->addLayout(interval);

    // Hidden and the visible options exclude each other.
    connect(MMTTYHiddenCheckBox, &QCheckBox::clicked, this, [this](bool on) {
        // clicked comes from the user's action and not from setChecked, so Fill does not set this
        // off and the two handlers cannot call each other. Only switching Hidden on clears the
        // others; switching it off leaves them as they are.
        if (on)
            for (QCheckBox* b : {MMTTYMenuCheckBox, MMTTYButtonsCheckBox})
                b->setChecked(false);
    });
    // Menu and buttons do not exclude each other: each one clears Hidden only.
    for (QCheckBox* b : {MMTTYMenuCheckBox, MMTTYButtonsCheckBox})
        connect(b, &QCheckBox::clicked, this, [this](bool on) {
            if (on)
                MMTTYHiddenCheckBox->setChecked(false);
        });
    connect(BrowseButton, &QToolButton::clicked, this, [this] {
        // The dialog opens in the folder of the present program: "/opt/x/fldigi" starts it in
        // "/opt/x", an empty edit in /usr/bin.
        const QString start = MMTTYFolderEdit->text().isEmpty() ? QStringLiteral("/usr/bin")
                                                                : QFileInfo(MMTTYFolderEdit->text()).absolutePath();
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("fldigi program"), start,
                                                          QStringLiteral("Programs (*)"));
        // A cancelled dialog returns an empty string, which would otherwise wipe the path and so
        // select the program on the PATH.
        if (!file.isEmpty())
            MMTTYFolderEdit->setText(file);
    });
}

void TSettingsMMTTYFrame::Fill(const TSettingsModules& M)
{
    const TDMRTTY& rtty = *M.RTTY;
    const auto& options = rtty.MMTTYInterface.MMTTYStartOptions();
    MMTTYFolderEdit->setText(rtty.MMTTYInterface.MMTTYPath());
    UseMMTTYEngineCheckBox->setChecked(rtty.UseMMTTYEngine());
    RunMMTTYLocalCheckBox->setChecked(rtty.RunMMTTYLocal());
    MMTTYHiddenCheckBox->setChecked(options.Hidden);
    MMTTYMenuCheckBox->setChecked(options.ControlMenues);
    MMTTYButtonsCheckBox->setChecked(options.ControlButtons);
    // The spin box clamps to its range: a stored interval of 5000 would show as 2000, and Apply
    // would then store 2000.
    IntervalEdit->setValue(rtty.MMTTYInterface.LevelTimerInterval());
    XmlRpcPortEdit->setText(QString::number(rtty.XmlRpcPort()));
}

std::optional<TPageError> TSettingsMMTTYFrame::Validate() const
{
    const QString path = MMTTYFolderEdit->text().trimmed();
    // An empty path is valid and means the program on the PATH. A relative name is looked up from
    // the current directory, not along the PATH.
    if (!path.isEmpty() && !QFileInfo(path).isExecutable())
        return Error(MMTTYFolderEdit, QStringLiteral("%1 is no program that can be run.").arg(path));
    // toInt gives 0 for empty or unreadable text, so the lower limit below refuses those cases
    // too.
    const int port = XmlRpcPortEdit->text().toInt();
    if (port < 1 || port > 65535)
        return Error(XmlRpcPortEdit, QStringLiteral("The XML-RPC port must be 1 to 65535."));
    return std::nullopt;
}

void TSettingsMMTTYFrame::Apply(const TSettingsModules& M)
{
    TDMRTTY& rtty = *M.RTTY;
    // A reference into the interface object: the assignments to options below change the stored
    // options directly, with no setter call.
    auto& options = rtty.MMTTYInterface.MMTTYStartOptions();
    // Trimmed just as in Validate, so the path stored is the one that was checked.
    rtty.MMTTYInterface.SetMMTTYPath(MMTTYFolderEdit->text().trimmed());
    rtty.SetUseMMTTYEngine(UseMMTTYEngineCheckBox->isChecked());
    rtty.SetRunMMTTYLocal(RunMMTTYLocalCheckBox->isChecked());
    options.Hidden = MMTTYHiddenCheckBox->isChecked();
    options.ControlMenues = MMTTYMenuCheckBox->isChecked();
    options.ControlButtons = MMTTYButtonsCheckBox->isChecked();
    rtty.MMTTYInterface.SetLevelTimerInterval(uint16_t(IntervalEdit->value()));
    // The cast loses nothing only because Validate has held the port to 1 to 65535; 65536 would
    // wrap to 0.
    rtty.SetXmlRpcPort(uint16_t(XmlRpcPortEdit->text().toInt()));
}
