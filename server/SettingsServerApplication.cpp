/*
 * Offers the tray and start-up choices of the server program. Fill copies three flags from
 * M.Server into the checkboxes and Apply copies them back, so edits live only in the widgets until
 * then. Both need M.Server to be set.
 */
#include "server/SettingsServerApplication.h"

#include "remote/DMServer.h"

#include <QCheckBox>
#include <QVBoxLayout>

TSettingsServerApplicationFrame::TSettingsServerApplicationFrame(QWidget* parent)
    : TSettingsPage(QStringLiteral("Application"), parent)
{
    SystemTrayCheckBox = new QCheckBox(QStringLiteral("&Show application in System Tray when minimized"));
    SystemTrayCheckBox->setObjectName(QStringLiteral("SystemTrayCheckBox"));
    AutoRunRegistryCheckBox = new QCheckBox(QStringLiteral("&Auto-start application after logon"));
    AutoRunRegistryCheckBox->setObjectName(QStringLiteral("AutoRunRegistryCheckBox"));
    StartMinimizedCheckBox = new QCheckBox(QStringLiteral("Start application &minimized"));
    StartMinimizedCheckBox->setObjectName(QStringLiteral("StartMinimizedCheckBox"));
    // Hidden from the user but still filled and applied, so the stored value passes through
    // unchanged. An explicit hide() also survives being added to the layout below.
    StartMinimizedCheckBox->hide();
    Body()->addWidget(SystemTrayCheckBox);
    Body()->addWidget(AutoRunRegistryCheckBox);
    Body()->addWidget(StartMinimizedCheckBox);
    Body()->addStretch(1);
}

void TSettingsServerApplicationFrame::Fill(const TSettingsModules& M)
{
    SystemTrayCheckBox->setChecked(M.Server->SystemTray());
    StartMinimizedCheckBox->setChecked(M.Server->StartMinimized());
    // Reads the tray checkbox, so it must follow the line that loads it.
    StartMinimizedCheckBox->setEnabled(SystemTrayCheckBox->isChecked());
    AutoRunRegistryCheckBox->setChecked(M.Server->AutoRunRegistry());
}

void TSettingsServerApplicationFrame::Apply(const TSettingsModules& M)
{
    M.Server->SetSystemTray(SystemTrayCheckBox->isChecked());
    M.Server->SetStartMinimized(StartMinimizedCheckBox->isChecked());
    M.Server->SetAutoRunRegistry(AutoRunRegistryCheckBox->isChecked());
}
