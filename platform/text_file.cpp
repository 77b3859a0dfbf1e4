#include "platform/text_file.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <filesystem>

namespace platform {

bool read_text_file(const std::string &path, std::string *text, std::string *error)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) {
        *error = path + ": " + f.errorString().toStdString();
        return false;
    }
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        *error = path + ": " + f.errorString().toStdString();
        return false;
    }
    text->assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

bool write_text_file_atomically(const std::string &path, const std::string &text, std::string *error)
{
    QSaveFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !f.commit()) {
        *error = path + ": " + f.errorString().toStdString();
        f.cancelWriting();
        return false;
    }
    return true;
}

bool write_text_file_new(const std::string &path, const std::string &text, std::string *error, bool *taken)
{
    if (taken)
        *taken = false;
    QFileInfo final_name(QString::fromStdString(path));
    if (final_name.exists()) {
        *error = path + ": the file exists";
        if (taken)
            *taken = true;
        return false;
    }
    QTemporaryFile temp(final_name.absolutePath() + "/." + final_name.fileName() + ".XXXXXX");
    if (!temp.open() ||
        temp.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !temp.flush()) {
        *error = path + ": " + temp.errorString().toStdString();
        return false;
    }
    temp.close();
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    // A hard link takes the name only when it is free; the temporary name then goes.
    std::error_code ec;
    std::filesystem::create_hard_link(temp.fileName().toStdString(), path, ec);
    if (ec) {
        bool exists = ec == std::errc::file_exists;
        *error = path + ": " + (exists ? std::string("the file exists") : ec.message());
        if (taken)
            *taken = exists;
        return false;
    }
    return true;
}

std::string documents_folder(const std::string &sub)
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        return {};
    QString path = QDir(docs).filePath(QString::fromStdString(sub));
    QDir().mkpath(path);
    return path.toStdString();
}

} // namespace platform
