// A correct test plug-in built with Qt: it gives the main window a widget of its own class
// in _DoCreate and deletes it in _DoClose, as plug-in authors are told to; each of its
// calls is appended to the file FISKALO_PLUGIN_TRACE names, with the library's file name.
#include "fiskalo_plugin.h"

#include <QMainWindow>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {

// A class of our own, so its code (its destructor among it) lives in this library.
class NoteWidget final : public QWidget {
public:
    using QWidget::QWidget;
    ~NoteWidget() override = default;
};

QPointer<NoteWidget> note;

void trace(const char* entryPoint)
{
    const char* path = std::getenv("FISKALO_PLUGIN_TRACE");
    Dl_info info;
    if (path == nullptr || dladdr(reinterpret_cast<void*>(&trace), &info) == 0) {
        return;
    }
    const char* slash = std::strrchr(info.dli_fname, '/');
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s %s\n", slash != nullptr ? slash + 1 : info.dli_fname, entryPoint);
        std::fclose(file);
    }
}

} // namespace

FISKALO_PLUGIN_EXPORT void _DoCreate(void* window, int32_t, const char*)
{
    trace("_DoCreate");
    note = new NoteWidget(static_cast<QMainWindow*>(window));
    note->setObjectName(QStringLiteral("TidyNote"));
    note->hide();
}

FISKALO_PLUGIN_EXPORT void _DoClose(void*, int32_t, const char*)
{
    trace("_DoClose");
    delete note.data();
}
