#!/usr/bin/env bash
# usage: scripts/locale-separators.sh > core/LocaleSeparators.inc
# Prints the table of decimal separators by locale name that the command line reads on Linux, from
# the locale data of the Qt the window is built with, so that both read the same separator from
# the same environment. The system locale test fails when Qt's data and the table part.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/separators.cpp" <<'CPP'
#include <QLocale>
#include <QTextStream>

#include <map>

int main()
{
    std::map<QString, QString> answers;
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        if (locale.language() == QLocale::C)
            continue;
        const QString l = QLocale::languageToCode(locale.language());
        const QString s = QLocale::scriptToCode(locale.script());
        const QString t = QLocale::territoryToCode(locale.territory());
        for (const QString& key : {l, l + '_' + s, l + '_' + t, l + '_' + s + '_' + t})
            answers[key] = QLocale(key).decimalPoint();
    }
    // A key is kept where its answer differs from the one the lookup falls back to without it:
    // "l_s_t" to "l_s", "l_s" and "l_t" to "l", "l" to ".".
    const auto parent = [](const QString& key) {
        const QStringList parts = key.split('_');
        return parts.size() == 3 ? parts[0] + '_' + parts[1]
                                 : parts.size() == 2 ? parts[0] : QString();
    };
    std::map<QString, QString> kept;
    const auto resolved = [&](QString key) {
        for (; !key.isEmpty(); key = parent(key))
            if (kept.count(key))
                return kept[key];
        return QString(".");
    };
    for (int parts = 1; parts <= 3; ++parts)
        for (const auto& [key, answer] : answers)
            if (key.count('_') + 1 == parts && answer != resolved(parent(key)))
                kept[key] = answer;
    QTextStream out(stdout);
    for (const auto& [key, answer] : kept) {
        QString bytes;
        for (const char byte : answer.toUtf8())
            bytes += byte >= ' ' && byte <= '~' ? QString(QChar(byte))
                                               : QString("\\x%1").arg(static_cast<unsigned char>(byte), 2, 16, QChar('0'));
        out << "{\"" << key << "\", \"" << bytes << "\"},\n";
    }
}
CPP
g++ -std=c++20 -fPIC "$work/separators.cpp" $(pkg-config --cflags --libs Qt6Core) -o "$work/separators"
echo "// Made by scripts/locale-separators.sh from Qt $(pkg-config --modversion Qt6Core)'s locale data: the"
echo "// locale names whose decimal separator is not the one their shorter name gives. Sorted."
"$work/separators"
