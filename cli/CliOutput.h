#pragma once

#include "core/platform/PrintableText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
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
            Put(QByteArray(FEncoder.encode(Text)));
            return *this;
        }
        FUsed = FEncoder.appendToBuffer(FBuffer.data() + FUsed, Text) - FBuffer.constData();
        return *this;
    }
    // A path as the file system spells it, which need not be valid UTF-8:
    // its bytes as they are, so that the printed path names the file, with
    // control characters shown as "?".
    TOutput& DiskName(QByteArrayView Bytes) {
        QByteArray Shown(Bytes.data(), Bytes.size());
        for (char& C : Shown)
            if (uchar(C) < 0x20 || uchar(C) == 0x7F) C = '?';
        return Append(Shown);
    }
    TOutput& operator<<(qint64 Number) { return *this << QByteArray::number(Number).constData(); }
    TOutput& operator<<(const char* Text) {
        return Append(QByteArrayView(Text, qsizetype(std::strlen(Text))));
    }
    void Flush() {
        if (FUsed > 0) Put(QByteArrayView(FBuffer.constData(), FUsed));
        FUsed = 0;
    }
    // Why a write failed (a full disk, a closed output); empty while none has.
    const QString& Failure() const { return FFailure; }

private:
    static constexpr qsizetype Capacity = 1 << 20;
    // Flushes unless Bytes more fit.
    void Room(qsizetype Bytes) {
        if (Bytes > FBuffer.size() - FUsed) Flush();
    }

    // Bytes as they are, through the buffer unless larger than it.
    TOutput& Append(QByteArrayView Bytes) {
        Room(Bytes.size());
        if (Bytes.size() > FBuffer.size() - FUsed) {
            Put(Bytes);
            return *this;
        }
        std::memcpy(FBuffer.data() + FUsed, Bytes.data(), size_t(Bytes.size()));
        FUsed += Bytes.size();
        return *this;
    }
    void Put(QByteArrayView Bytes) {
        if (FDevice.write(Bytes.data(), Bytes.size()) != Bytes.size() && FFailure.isEmpty())
            FFailure = FDevice.errorString();
    }

    QIODevice& FDevice;
    QString FFailure;
    QByteArray FBuffer;
    qsizetype FUsed = 0;
    QStringEncoder FEncoder{QStringEncoder::Utf8};
};
