// A test plug-in built with Qt that opens a window in _DoCreate and forgets to delete it
// in _DoClose: after unloading, the window's code is gone.
#include "fiskalo_plugin.h"

#include <QMainWindow>
#include <QWidget>

namespace {

// A class of our own, so its code lives in this library.
class NoteWindow final : public QWidget {
public:
    using QWidget::QWidget;
    ~NoteWindow() override = default;
};

} // namespace

FISKALO_PLUGIN_EXPORT void _DoCreate(void* window, int32_t, const char*)
{
    auto* note = new NoteWindow(static_cast<QMainWindow*>(window), Qt::Window);
    note->setWindowTitle(QStringLiteral("Vergessen"));
}
