// The user-interface layer: files and folders handed to the desktop.
#include "platform/ui.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

namespace ui {

namespace {

// When set, it replaces recording and launching in open_with_desktop.
DesktopHandler g_desktopHandler;
// Paths recorded instead of opened, in call order, kept until cleared.
std::vector<std::string> g_desktopRecorded;

// Tests and benchmarks: nothing is launched on the offscreen platform or when pop-ups
// are recorded.
bool desktop_recorded()
{
    // Recording applies when ZENT4_POPUPS is "record", when the application is missing or not a
    // QGuiApplication, or on the offscreen platform.
    return qgetenv("ZENT4_POPUPS") == "record" ||
           !qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ||
           QGuiApplication::platformName() == QLatin1String("offscreen");
}

} // namespace

// Returns the previous handler so callers can restore it; an empty handler brings back recording
// or launching.
DesktopHandler set_desktop_handler(DesktopHandler handler)
{
    DesktopHandler old = std::move(g_desktopHandler);
    g_desktopHandler = std::move(handler);
    return old;
}

bool open_with_desktop(const std::string &path)
{
    if (g_desktopHandler)
        return g_desktopHandler(path);
    // A recorded path counts as success although nothing is launched.
    if (desktop_recorded()) {
        g_desktopRecorded.push_back(path);
        std::fprintf(stderr, "desktop (recorded, not opened): %s\n", path.c_str());
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

// Reads UTF-8 GitHub-flavoured Markdown and writes HTML; on failure it returns false and, if
// reason is non-null, stores the error text there.
bool markdown_to_html(const std::string &markdownPath, const std::string &htmlPath, std::string *reason)
{
    QFile in(QString::fromStdString(markdownPath));
    if (!in.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = in.errorString().toStdString();
        return false;
    }
    QTextDocument doc;
    doc.setMarkdown(QString::fromUtf8(in.readAll()), QTextDocument::MarkdownDialectGitHub);
    // The first heading is the page's title.
    QString title = doc.firstBlock().text();
    doc.setMetaInformation(QTextDocument::DocumentTitle, title);
    // QSaveFile replaces htmlPath only on commit, so a failed write leaves an existing file as it
    // was.
    QSaveFile out(QString::fromStdString(htmlPath));
    if (!out.open(QIODevice::WriteOnly) || out.write(doc.toHtml().toUtf8()) < 0 || !out.commit()) {
        if (reason)
            *reason = out.errorString().toStdString();
        return false;
    }
    return true;
}

std::string help_folder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    QString folder = QDir(base).filePath(QStringLiteral("zent4-help"));
    // mkpath also succeeds when the folder exists, so repeated calls share one folder.
    QDir().mkpath(folder);
    return folder.toStdString();
}

std::vector<std::string> recorded_desktop_opens()
{
    return g_desktopRecorded;
}

void clear_recorded_desktop_opens()
{
    g_desktopRecorded.clear();
}

} // namespace ui
