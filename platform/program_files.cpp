// Where the program's files are: beside the program, then in the installed data folder.
#include "platform/ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>

#include <cstdio>
#include <map>

#ifndef ZENT4_DATA_FROM_PROGRAM
// Path from the program's own folder to the installed data folder. The build may define it
// differently. With the program in /usr/bin and this value, the folder resolves to
// /usr/share/zent4.
#define ZENT4_DATA_FROM_PROGRAM "../share/zent4"
#endif

namespace ui {

namespace {

// The answer given last for each name, so that the log shows each lookup once.
std::map<std::string, std::string> g_lastAnswer;

// Falls back to "program" when there is no application object or it has no name, so every log line
// still starts with a name.
QString program_name()
{
    QString n = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    return n.isEmpty() ? QStringLiteral("program") : n;
}

} // namespace

std::string find_program_file(const char *name)
{
    QString file = QString::fromLocal8Bit(name ? name : "");
    QDir beside(QString::fromLocal8Bit(program_dir().c_str()));
    // Folders are searched in this order: the program's own folder first, then the data folder.
    // cleanPath resolves the "..", so the log shows a plain path.
    const QString folders[] = {beside.path(),
                               QDir::cleanPath(beside.filePath(QStringLiteral(ZENT4_DATA_FROM_PROGRAM)))};
    QString found;
    QStringList log;
    for (const QString &folder : folders) {
        QString path = QDir(folder).filePath(file);
        if (QFileInfo(path).isFile()) {
            found = path;
            log << QStringLiteral("found in %1").arg(QDir::toNativeSeparators(folder));
            break;
        }
        log << QStringLiteral("not in %1").arg(QDir::toNativeSeparators(folder));
    }
    // When the file is in neither folder, the answer is still the path beside the program, even
    // though that file may not exist. The log line says "using" for this case.
    if (found.isEmpty()) {
        found = beside.filePath(file);
        log << QStringLiteral("using %1").arg(QDir::toNativeSeparators(found));
    }
    std::string answer = QDir::toNativeSeparators(found).toLocal8Bit().toStdString();
    // Keyed by the name as passed. The lookup is logged the first time a name is asked for, and
    // again only when its answer changes.
    auto [it, first] = g_lastAnswer.try_emplace(name ? name : "", answer);
    if (first || it->second != answer) {
        it->second = answer;
        std::fprintf(stderr, "%s: %s: %s\n", program_name().toLocal8Bit().constData(),
                     file.toLocal8Bit().constData(),
                     log.join(QStringLiteral("; ")).toLocal8Bit().constData());
    }
    return answer;
}

int set_program_icon(const char *imageFile, const char *desktopEntry)
{
    // Returns -1 without a GUI application, whether there is only a QCoreApplication or no
    // application object at all.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return -1;
    if (desktopEntry && *desktopEntry)
        QGuiApplication::setDesktopFileName(QString::fromLocal8Bit(desktopEntry));
    QString path = QString::fromLocal8Bit(imageFile ? imageFile : "");
    if (path.isEmpty())
        return -2;
    // An absolute path is used as given. A relative name is searched for the same way as any other
    // program file.
    if (!QFileInfo(path).isAbsolute())
        path = QString::fromLocal8Bit(find_program_file(imageFile).c_str());
    QIcon icon(path);
    // An icon with no available sizes counts as unreadable, just like a null one.
    if (icon.isNull() || icon.availableSizes().isEmpty())
        return -2;
    QGuiApplication::setWindowIcon(icon);
    return 0;
}

} // namespace ui
