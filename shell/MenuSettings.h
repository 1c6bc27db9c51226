// The radio menu editor: browses the radio's numbered setup menu as one
// data file per model describes it, reads an entry's current value from the
// radio ("EX" query) and writes a changed value back. Modal; made for one
// showing. Holds the engine's OnMenuSettings while it exists with a file.
//
// Menu file: a header line, then one entry per line, thirteen fields split
// at ";" (the last one, the advice, takes the rest of the line). Entries are
// found by their menu number, never by their line, so a file may have gaps,
// any order and any length; a repeated number keeps its first line. A line
// that cannot be read (too few fields, a number that is not one) is skipped.
#pragma once

#include "core/FTCATTypes.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TFTCATInterface;

namespace widgets {
class TShape;
}

struct TMenuEntry {
    QString Group;
    QString No; // three digits, as in the file
    QString Name;
    QString Description;
    QString DataType; // "INT", "ENUM" or "VALS"
    int32_t Length = 0;
    int32_t Max = 0;
    int32_t Min = 0;
    QString P2Command; // the range field as written
    int32_t Step = 0;
    int64_t DefVal = 0;
    QString Values;
    QString Default;
    QString Func;
    QString Advice;
};

// One data line into an entry. False, entry unspecified, when the line has
// fewer than twelve ";", a numeric field (length, range ends, step, default)
// that is given but no number, or a menu number that is not 1..999. On an
// FT-2000D menu "144" offers the FT-2000D's power steps.
bool ParseMenuLine(const QString& Line, TMenuEntry& Entry, bool FT2000D = false);

struct TMenuFile {
    std::vector<TMenuEntry> Entries; // in file order, menu numbers unique
    int Skipped = 0;                 // unreadable lines and repeated numbers
};

// Reads a whole file's bytes: UTF-8, or Latin-1 when it is not UTF-8;
// LF or CR LF; the first line is the header.
TMenuFile ParseMenuFile(const QByteArray& Bytes, bool FT2000D = false);

// "menu_ft2000.dat" (FT-2000, FT-2000D), "menu_ftdx5000.dat"; empty for a
// model without a menu file.
QString MenuFileName(TTransceiver Model);
// Where menu files are looked for, first match wins: the common data folder
// (a user's own copy) and then beside the program.
QStringList MenuFileFolders();

class TMenuForm : public QDialog {
    Q_OBJECT
public:
    static constexpr uint32_t kWaitingColor = 0x8080FF;  // 0x00BBGGRR
    static constexpr uint32_t kAnsweredColor = 0xAAFFAA;
    static inline const QString kGEnESNBLVL = QStringLiteral("GEnE SNB LVL");
    static inline const QString kPrompt =
        QStringLiteral("Choose a menu group on the left, expand the group and select menu items to view or change");

    // Reads the model's file from the first folder that has it.
    explicit TMenuForm(TFTCATInterface& Engine, QWidget* parent = nullptr,
                       const QStringList& Folders = MenuFileFolders());
    ~TMenuForm() override;

    void FindLastMenuNo();
    int32_t LastMenuNo() const { return FLastMenuNo; }
    void SetLastMenuNo(int32_t Value) { FLastMenuNo = Value; }
    int32_t SelectedMenuNo() const { return FSelectedMenuNo; }
    int32_t NoMenuEntries() const { return int32_t(FEntries.size()); }
    // The entry of a menu number; nullptr when the file has none.
    const TMenuEntry* Entry(int32_t MenuNo) const;
    // The file read; empty when none was found.
    const QString& FileName() const { return FFileName; }
    // Whether this dialog holds the engine's OnMenuSettings.
    bool Bound() const { return FBound; }

    void MenuSettingsReceived(int32_t MenuNo, const QString& MenuParameter);
    void ApplyButtonClick();
    // The value text Apply writes for the shown entry; empty: nothing.
    QString ValueText() const;

    // Selected choice of ValueGroup, -1 when none.
    int ValueGroupIndex() const;
    int ValueGroupColumns() const { return FValueGroupColumns; }

    QTreeWidget* TreeView1 = nullptr;
    QLabel* MenuEntriesLabel = nullptr;
    widgets::TShape* WaitShape = nullptr;
    QLabel* MenuPanel = nullptr;
    QLabel* NamePanel = nullptr;
    QLabel* DescriptionLabel = nullptr;
    QLabel* FunctionLabel = nullptr;
    QLabel* AdviceLabel = nullptr;
    QLabel* ValuesLabel2 = nullptr;
    QLabel* ValuesLabel = nullptr;
    QLabel* DefaultLabel2 = nullptr;
    QLabel* DefaultLabel = nullptr;
    QSpinBox* ValueEdit = nullptr;
    QWidget* ValueGroupBox = nullptr; // holds ValueGroup's buttons
    QButtonGroup* ValueGroup = nullptr;
    QListWidget* ValueBox = nullptr;
    QCheckBox* ValueCheckBox = nullptr;
    QPushButton* ApplyButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

public slots:
    void done(int result) override;

private:
    void CreateControls();
    void FormCreate(const QStringList& Folders);
    void FormClose();
    void ClearMenuDisplay(bool Shown);
    void TreeView1Change();
    void ValueChange();
    void ValueCheckBoxClick();
    void FillValueGroup(const QStringList& Items, int Index);
    void SetWaitColor(uint32_t Color);
    bool FT2000Model() const;

    TFTCATInterface& FEngine;
    TTransceiver FModel = TTransceiver::FT2000;
    std::vector<TMenuEntry> FEntries;
    std::map<int32_t, size_t> FByNumber;
    QString FFileName;
    int32_t FSelectedMenuNo = 0;
    int32_t FLastMenuNo = 0;
    int FValueGroupColumns = 1;
    bool FBound = false;
    // Set while the dialog itself fills the editors: those changes are not
    // the user's and leave Apply as it is.
    bool FFilling = false;
};
