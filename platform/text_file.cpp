/*
 * Reads whole files as raw bytes into a string and writes whole files through a temporary file
 * that takes the final name only at the end. Replacing goes through QSaveFile's commit, and
 * creating goes through a hidden QTemporaryFile beside the target plus rename_no_replace. Every
 * failure returns false with the path prefixed to the reason in `error`, and every error path
 * leaves no temporary behind. documents_folder finds the user's documents folder and makes a
 * subfolder in it.
 */
#include "platform/text_file.h"
#include "platform/system.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

bool read_text_file(const std::string &path, std::string *text, std::string *error)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) {
        *error = path + ": " + f.errorString().toStdString();
        return false;
    }
    QByteArray bytes = f.readAll();
    // Opening can succeed while the read fails, so the device error is checked as well.
    if (f.error() != QFileDevice::NoError) {
        *error = path + ": " + f.errorString().toStdString();
        return false;
    }
    // The bytes are copied as they are, with no conversion of their encoding.
    text->assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

bool write_text_file_atomically(const std::string &path, const std::string &text, std::string *error)
{
    QSaveFile f(QString::fromStdString(path));
    // The checks short-circuit, so commit, which moves the data to the final name, runs only after
    // a full write of every byte.
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !f.commit()) {
        *error = path + ": " + f.errorString().toStdString();
        // The reason is taken before cancelWriting, and the existing file is left as it was.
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
    // This early check gives a quick answer, but the no-replace rename below is what guards
    // against a file appearing in between.
    if (final_name.exists()) {
        *error = path + ": the file exists";
        if (taken)
            *taken = true;
        return false;
    }
    // The hidden temporary file sits in the target's own folder, so the rename never crosses file
    // systems. QTemporaryFile fills the XXXXXX with unique characters.
    QTemporaryFile temp(final_name.absolutePath() + "/." + final_name.fileName() + ".XXXXXX");
    if (!temp.open() ||
        temp.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !temp.flush()) {
        *error = path + ": " + temp.errorString().toStdString();
        return false;
    }
    // The file is closed before its permissions change and before the rename.
    temp.close();
    // Sets owner read-write and read for group and others, in place of the owner-only access
    // QTemporaryFile creates files with.
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    // The temporary file takes the final name only when it is free.
    std::string reason;
    bool exists = false;
    if (!rename_no_replace(temp.fileName().toStdString(), path, &reason, &exists)) {
        *error = path + ": " + (exists ? std::string("the file exists") : reason);
        if (taken)
            *taken = exists;
        return false;
    }
    // Auto-removal stays on along every failure path, so the destructor deletes the temporary file
    // there. Turning it off here keeps the file that now carries the final name.
    temp.setAutoRemove(false);
    return true;
}

std::string documents_folder(const std::string &sub)
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        return {};
    QString path = QDir(docs).filePath(QString::fromStdString(sub));
    // The folder is made when missing, and the path is returned whether or not that succeeded.
    QDir().mkpath(path);
    return path.toStdString();
}

} // namespace platform
