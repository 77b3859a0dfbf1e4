/*
 * Keeps named string values in QSettings stores that are built again on every call. open_stores
 * returns the stores in order, with the store used for writing first. settings_read takes the
 * first store that holds the value. settings_write uses only that first store. settings_remove
 * clears the value from every store that can be written. A backslash key path becomes nested
 * groups in an INI file, or a registry path on Windows.
 */
#include "platform/settings.h"

#include <QSettings>
#include <QString>

#include <cstdlib>
#include <memory>
#include <vector>

namespace platform {

// On INI stores this becomes the nested groups SOFTWARE/ZENT4 Run-Time/Fonts.
const char *const kRunTimeFontKey = "SOFTWARE\\ZENT4 Run-Time\\Fonts";

namespace {

// Turns registry separators into group separators. For example, "SOFTWARE\\ZENT4 v1.0\\Language"
// becomes "SOFTWARE/ZENT4 v1.0/Language".
QString group_path(const std::string &key)
{
    QString path = QString::fromLatin1(key.c_str());
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

// The stores to look in, the one written to first.
std::vector<std::unique_ptr<QSettings>> open_stores(const std::string &key)
{
    std::vector<std::unique_ptr<QSettings>> stores;
    // A named file wins on every system. It is the only store, so reads and writes both go to it.
    const char *file = std::getenv("ZENT4_SETTINGS_FILE");
    if (file && *file) {
        auto s = std::make_unique<QSettings>(QString::fromLocal8Bit(file), QSettings::IniFormat);
        s->beginGroup(group_path(key));
        stores.push_back(std::move(s));
        return stores;
    }
#ifdef Q_OS_WIN
    // Registry stores take the key in their root path, so no group is opened on them.
    const QString path = QString::fromLatin1(key.c_str());
    auto machine =
        std::make_unique<QSettings>(QStringLiteral("HKEY_LOCAL_MACHINE\\") + path, QSettings::NativeFormat);
    auto user =
        std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\") + path, QSettings::NativeFormat);
    // The machine root goes first only when it can be written. Otherwise the user root takes both
    // the writes and the first look on reads.
    if (machine->isWritable()) {
        stores.push_back(std::move(machine));
        stores.push_back(std::move(user));
    } else {
        stores.push_back(std::move(user));
        stores.push_back(std::move(machine));
    }
#else
    // One store only: the user-scope INI file of organisation and application "ZENT4".
    auto s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ZENT4"),
                                         QStringLiteral("ZENT4"));
    s->beginGroup(group_path(key));
    stores.push_back(std::move(s));
#endif
    return stores;
}

} // namespace

bool settings_read(const std::string &key, const std::string &name, std::string *value)
{
    const QString valueName = QString::fromLatin1(name.c_str());
    for (auto &store : open_stores(key)) {
        // A store that cannot be read, or that lacks the value, passes the lookup on to the next
        // store.
        if (store->status() != QSettings::NoError)
            continue;
        QVariant v = store->value(valueName);
        if (!v.isValid())
            continue;
        // value may be null, which makes the call a pure test of whether the value exists.
        if (value)
            *value = v.toString().toLatin1().toStdString();
        return true;
    }
    return false;
}

bool settings_write(const std::string &key, const std::string &name, const std::string &value)
{
    auto stores = open_stores(key);
    // front() always exists, because every branch of open_stores adds at least one store.
    QSettings &store = *stores.front();
    if (!store.isWritable())
        return false;
    store.setValue(QString::fromLatin1(name.c_str()), QString::fromLatin1(value.c_str()));
    // sync writes the change out now, so the status reflects whether the write succeeded.
    store.sync();
    return store.status() == QSettings::NoError;
}

bool settings_remove(const std::string &key, const std::string &name)
{
    bool ok = true;
    // The value is removed from both roots. Otherwise a copy in the second root would still be
    // found by settings_read. Stores that cannot be written are skipped without counting as a
    // failure.
    for (auto &store : open_stores(key)) {
        if (!store->isWritable())
            continue;
        store->remove(QString::fromLatin1(name.c_str()));
        store->sync();
        ok = ok && store->status() == QSettings::NoError;
    }
    return ok;
}

} // namespace platform
