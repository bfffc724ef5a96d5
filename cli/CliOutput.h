#pragma once

#include "core/platform/PrintableText.h"

#include <QByteArray>
#include <QIODevice>
#include <QStringEncoder>
#include <QStringView>
#include <cstring>

// Output collected in one buffer and written in large pieces. Inline, as
// `list` calls it for every field of every entry.
class TOutput {
public:
    explicit TOutput(QIODevice& Device) : FDevice(Device), FBuffer(Capacity, Qt::Uninitialized) {}
    ~TOutput() { Flush(); }
    TOutput(const TOutput&) = delete;
    TOutput& operator=(const TOutput&) = delete;

    // Text that comes from archives, files or the user: control characters
    // are shown as "?". Line and field breaks come as char strings.
    TOutput& operator<<(QStringView Text) {
        return HasControlCharacters(Text) ? Raw(PrintableText(Text)) : Raw(Text);
    }
    TOutput& Raw(QStringView Text) {
        const qsizetype Most = FEncoder.requiredSpace(Text.size());
        Room(Most);
        if (Most > FBuffer.size() - FUsed) { // larger than the whole buffer
            FDevice.write(FEncoder.encode(Text));
            return *this;
        }
        FUsed = FEncoder.appendToBuffer(FBuffer.data() + FUsed, Text) - FBuffer.constData();
        return *this;
    }
    TOutput& operator<<(qint64 Number) { return *this << QByteArray::number(Number).constData(); }
    TOutput& operator<<(const char* Text) {
        const qsizetype Length = qsizetype(std::strlen(Text));
        Room(Length);
        if (Length > FBuffer.size() - FUsed) {
            FDevice.write(Text, Length);
            return *this;
        }
        std::memcpy(FBuffer.data() + FUsed, Text, size_t(Length));
        FUsed += Length;
        return *this;
    }
    void Flush() {
        if (FUsed > 0) FDevice.write(FBuffer.constData(), FUsed);
        FUsed = 0;
    }

private:
    static constexpr qsizetype Capacity = 1 << 20;
    // Flushes unless Bytes more fit.
    void Room(qsizetype Bytes) {
        if (Bytes > FBuffer.size() - FUsed) Flush();
    }

    QIODevice& FDevice;
    QByteArray FBuffer;
    qsizetype FUsed = 0;
    QStringEncoder FEncoder{QStringEncoder::Utf8};
};
