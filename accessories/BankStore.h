// Where the router's message banks and message names are read from. The
// router keeps them in its own settings; the station reads a file of the
// same shape in the user data folder: one section per bank, in file order,
// keys msgName0..msgName8 naming messages 1..9. Read only, never created.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

class IBankStore {
public:
    virtual ~IBankStore() = default;
    // The bank names in order; nothing when the store does not exist.
    virtual std::optional<QStringList> Banks() const = 0;
    // The names present for one bank, by index 0..8; nothing when the bank
    // does not exist.
    virtual std::optional<QMap<int, QString>> MessageNames(const QString& Bank) const = 0;
};

class TIniBankStore final : public IBankStore {
public:
    static inline const QString kFileName = QStringLiteral("microham-banks.ini");

    explicit TIniBankStore(QString FileName) : FFileName(std::move(FileName)) {}
    const QString& FileName() const { return FFileName; }

    std::optional<QStringList> Banks() const override;
    std::optional<QMap<int, QString>> MessageNames(const QString& Bank) const override;

private:
    QString FFileName;
};
