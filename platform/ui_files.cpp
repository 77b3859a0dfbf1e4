// The user-interface layer: the file dialogs.
#include "platform/ui.h"

#include <QFileDialog>
#include <QGuiApplication>

#include "platform/ui_internal.h"

using ui::detail::from_program;
using ui::detail::to_program;

namespace ui {

namespace {

// When set, file_dialog asks this handler instead of opening a Qt dialog.
FileDialogHandler g_fileDialogHandler;

} // namespace

FileDialogHandler set_file_dialog_handler(FileDialogHandler handler)
{
    // Returns the previous handler so the caller can put it back later.
    FileDialogHandler old = std::move(g_fileDialogHandler);
    g_fileDialogHandler = std::move(handler);
    return old;
}

std::string file_dialog(bool save, const char *title, const std::string &folder, const std::string &name,
                        const char *filter)
{
    // The handler gets only the mode, folder and name; the title and filter are not passed on.
    if (g_fileDialogHandler)
        return g_fileDialogHandler(save, folder, name);
    // Without a GUI application, or on the offscreen platform, no dialog can appear, so the result
    // is empty, as for a cancelled one.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ||
        QGuiApplication::platformName() == QLatin1String("offscreen"))
        return {};
    QString start = from_program(folder.c_str());
    // Only a save dialog starts on a file: folder "out" and name "a.txt" give "out/a.txt".
    if (save && !name.empty())
        start += QLatin1Char('/') + from_program(name.c_str());
    QString chosen =
        save ? QFileDialog::getSaveFileName(nullptr, from_program(title), start, from_program(filter))
             : QFileDialog::getOpenFileName(nullptr, from_program(title), start, from_program(filter));
    return to_program(chosen);
}

} // namespace ui
