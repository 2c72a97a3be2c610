#pragma once
// The result box keeps UTF-8 and Qt speaks UTF-16: the two conversions at that seam.

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

inline QString fromUtf8(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string toUtf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
