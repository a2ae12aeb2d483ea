#include "controls/GermanTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <atomic>
#include <mutex>

namespace {

// Qt's catalogue, mapped at the first text Qt translates: a run that opens no menu, context
// menu or dialog never reads it. Qt may translate from any thread, hence the once-flag.
class CatalogueOnFirstUse final : public QTranslator {
public:
    explicit CatalogueOnFirstUse(QObject* parent) : QTranslator(parent) {}

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override
    {
        return catalogue().translate(context, sourceText, disambiguation, n);
    }
    // Nothing read yet, or no catalogue, counts as empty: the application then sends no language
    // change at start, whose only work would be reading the catalogue for the layout direction.
    bool isEmpty() const override { return !m_found; }

private:
    const QTranslator& catalogue() const
    {
        std::call_once(m_once, [this] {
            const bool found = m_catalogue.load(QLocale(QLocale::German, QLocale::Germany),
                                                QStringLiteral("qtbase"), QStringLiteral("_"),
                                                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
            m_found = found;
        });
        return m_catalogue;
    }

    mutable std::once_flag m_once;
    mutable QTranslator m_catalogue;
    mutable std::atomic<bool> m_found = false;
};

} // namespace

void installGermanQtTranslations(QCoreApplication& application)
{
    QCoreApplication::installTranslator(new CatalogueOnFirstUse(&application));
}
