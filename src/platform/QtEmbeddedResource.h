// An embedded document in the Qt resource system.
#pragma once

#include "platform/EmbeddedResource.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QtEmbeddedResource final : public EmbeddedResource {
public:
    explicit QtEmbeddedResource(QString path) : m_path(std::move(path)) {}
    bool find() override;
    uint64_t size() override;
    bool load() override;
    const char* lock() override;
    void release() noexcept override { m_data.clear(); }

private:
    QString m_path;
    QByteArray m_data;
};

// The terms of use: resource type "RTFTEXT", name "LICENCEDATA".
std::unique_ptr<EmbeddedResource> termsOfUseResource();
