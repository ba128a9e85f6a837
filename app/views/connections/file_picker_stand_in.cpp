/*
 * Answers file dialogs at once: opening a file or image and reading a QR code give nothing, while
 * saving records the request and returns the preset path. The object hands itself to its own
 * Picker for both interfaces.
 */
#include "views/connections/file_picker_stand_in.h"

#include <QDir>
#include <QFile>

namespace quenzit {

FilePickerStandIn::FilePickerStandIn(QObject* parent)
    : QObject(parent)
{
    m_paths
        = std::make_unique<AppPath>(AppPath::Folders {m_dir.filePath(QStringLiteral("home")),
                                        m_dir.filePath(QStringLiteral("tmp")), m_dir.path(), m_dir.path()},
            [this] { return "standin" + std::to_string(++m_nextId); });
    m_picker = std::make_unique<Picker>(*this, *this, m_dir.path(), [] { return std::string(); });
}

FilePickerStandIn::~FilePickerStandIn() = default;

QString FilePickerStandIn::pathFor(const QString& name) const
{
    return QDir(m_dir.path()).filePath(name);
}

QVariant FilePickerStandIn::readText(const QString& path) const
{
    QFile file(path);
    // A file that cannot be opened gives an invalid value, which differs from the empty string of
    // an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QCoro::Task<std::optional<QString>> FilePickerStandIn::openFile(QString)
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> FilePickerStandIn::openImage(QString)
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> FilePickerStandIn::saveFile(QString, QString fileName)
{
    ++m_asked;
    m_offeredName = fileName;
    emit changed();
    // Read after changed() went out, so a directly connected handler that sets the answer decides
    // this very request.
    if (m_answer.isEmpty())
        co_return std::nullopt;
    co_return m_answer;
}

std::optional<std::string> FilePickerStandIn::readFirstQrText(const QString&)
{
    return std::nullopt;
}

} // namespace quenzit
