// Reads a document from the Qt resource system.
#include "platform/QtEmbeddedResource.h"

#include <QFileInfo>
#include <QResource>

bool QtEmbeddedResource::find()
{
    return QResource(m_path).isValid() && QFileInfo(m_path).isFile();
}

uint64_t QtEmbeddedResource::size()
{
    const qint64 size = QResource(m_path).uncompressedSize();
    return size > 0 ? static_cast<uint64_t>(size) : 0;
}

bool QtEmbeddedResource::load()
{
    m_data = QResource(m_path).uncompressedData();
    return !m_data.isEmpty();
}

const char* QtEmbeddedResource::lock()
{
    return m_data.isEmpty() ? nullptr : m_data.constData();
}

// The resource file is compiled into a static library, so it is registered by hand.
static void registerTermsResource()
{
    Q_INIT_RESOURCE(terms);
}

std::unique_ptr<EmbeddedResource> termsOfUseResource()
{
    registerTermsResource();
    return std::make_unique<QtEmbeddedResource>(QStringLiteral(":/RTFTEXT/LICENCEDATA"));
}
