#pragma once
// The core keeps UTF-8 and Qt speaks UTF-16: the conversions at that seam. Header only and Qt Core
// only, so that the command line uses the same ones without the window's libraries.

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

/// A file name typed, picked or given as an argument, as the core's file layer takes it: UTF-8 on
/// every system. (QFile::encodeName would give Windows' ANSI code page, in which a name with
/// letters outside it cannot be written at all.)
inline std::string corePath(const QString& name)
{
    return toUtf8(name);
}
