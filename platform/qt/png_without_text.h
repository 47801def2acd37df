#pragma once

#include <QByteArray>
#include <QIODevice>

namespace platform {

// A PNG as source holds it, less its text and suggested-palette chunks, read in order. Qt's PNG
// reader cannot be told to leave them: it has every one decompressed and kept, so a file of a
// few hundred kilobytes of them held a decode for seconds, where nothing here uses them. Each
// chunk is whole and carries its own check, so the rest of the file reads as before.
class PngWithoutText : public QIODevice {
public:
    // source, open and seekable, outlives this device.
    explicit PngWithoutText(QIODevice& source);

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& m_source;
    QByteArray m_pending;  // a chunk's header, passed on before its data
    qint64 m_passing = 8;  // bytes still passed on as they are: first the signature
    bool m_ended = false;
};

}  // namespace platform
