#pragma once

#include "tests/support/waits.h"

#include <QByteArrayList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <cctype>
#include <functional>

// A lock server on loopback. The client's stream is cut into its messages
// (the address up to "##", then two-letter tokens). Each message gets the
// normal answer unless the script says otherwise for that message (by its
// index):
//   "-"          no answer
//   "st|ok"      pieces sent 50 ms apart
//   "@400so-1"   a piece sent 400 ms late
class LockServer : public QObject {
public:
    explicit LockServer(QByteArrayList script = {})
        : script_(std::move(script))
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* peer = server_.nextPendingConnection();
            if (probePort_ != 0 && peer->peerPort() == probePort_) {
                probePort_ = 0;
                peer->deleteLater();
                return;
            }
            peer_ = peer;
            ++connections;
            connect(peer_, &QTcpSocket::readyRead, this, [this] {
                stream_ += peer_->readAll();
                while (!stream_.isEmpty()) {
                    const qsizetype end = stream_.indexOf("##");
                    const bool token = stream_.size() >= 2 && QByteArrayList{"st", "so", "en", "eo"}.contains(stream_.left(2));
                    const qsizetype size = token ? 2 : end >= 0 ? end + 2 : -1;
                    if (size < 0)
                        break;
                    onMessage(stream_.left(size));
                    stream_.remove(0, size);
                }
            });
            connect(peer_, &QTcpSocket::disconnected, this, [this] { peerClosed = true; });
        });
    }

    quint16 port() const { return server_.serverPort(); }

    // The connections taken so far, counted once a probe connection made now
    // has come in: every connection made before it has come in by then.
    // -1 when the probe does not come in.
    int connectionsSoFar()
    {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port());
        if (!probe.waitForConnected(test_waits::untilHangMs())) {
            qWarning("the probe did not connect: %s", qPrintable(probe.errorString()));
            return -1;
        }
        probePort_ = probe.localPort();
        if (!test_waits::until([this] { return probePort_ == 0; }, QStringLiteral("the probe taken in"))) {
            qWarning("%s", qPrintable(test_waits::hangMessage(QStringLiteral("the probe taken in"))));
            return -1;
        }
        return connections;
    }

    QByteArrayList received;
    // Called with each message as it arrives, before the answer.
    std::function<void(const QByteArray&)> onReceived;
    int connections = 0;
    bool peerClosed = false;
    int piecesDue = 0; // answer pieces not sent yet

private:
    static QByteArray normalAnswer(const QByteArray& msg)
    {
        if (msg.endsWith("##"))
            return "stok";
        if (msg == "st")
            return "st-1";
        if (msg == "so")
            return "so-1";
        if (msg == "en")
            return "en-1";
        if (msg == "eo")
            return "eo-1";
        return "????";
    }

    void onMessage(const QByteArray& msg)
    {
        const qsizetype index = received.size();
        received << msg;
        if (onReceived)
            onReceived(msg);
        const QByteArray reply = index < script_.size() && !script_[index].isEmpty() ? script_[index]
                                                                                      : normalAnswer(msg);
        if (reply == "-")
            return;
        int at = 0;
        for (QByteArray piece : reply.split('|')) {
            if (piece.startsWith('@')) {
                qsizetype end = 1;
                while (end < piece.size() && std::isdigit(static_cast<unsigned char>(piece[end])))
                    ++end;
                at += piece.mid(1, end - 1).toInt();
                piece = piece.mid(end);
            }
            QPointer<QTcpSocket> peer = peer_;
            ++piecesDue;
            QTimer::singleShot(at, this, [this, peer, piece] {
                --piecesDue;
                if (peer) {
                    peer->write(piece);
                    peer->flush();
                }
            });
            at += 50;
        }
    }

    QTcpServer server_;
    QPointer<QTcpSocket> peer_;
    QByteArray stream_;
    QByteArrayList script_;
    quint16 probePort_ = 0;
};
