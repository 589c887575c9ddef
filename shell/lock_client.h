#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>

class QTcpSocket;

// Client of the outside lock server. An attendance save in the networked
// usage kinds runs between acquire_server_lock() and release_server_lock();
// shared().lock_state tells where the exchange stands and
// shared().server_result how the last call ended (0 done, 1 timed out).
//
// Wire: our address followed by "##", then "st", "so" (lock held), "en",
// "eo"; the server answers "stok", "st-1", "so-1", "en-1", "eo-1", and
// "your" to start over with "st". Answers are read as a stream of tokens,
// each taken only in the step that waits for it.
class LockClient : public QObject {
    Q_OBJECT
public:
    static LockClient& instance();

    // False when the lock was not had in time (server_result 1), after a box
    // that tells a server never asked for the lock (none there, or silent
    // before the lock was asked for) from one that was asked and kept it for
    // another PC.
    bool acquire(std::chrono::milliseconds limit);
    void release(std::chrono::milliseconds limit);

    // The lock mark of the main window's win_flg: "●" while the lock is being
    // taken, "◎" after the attempt, "○" while it is given back, "" after.
    const QString& mark() const { return mark_; }

signals:
    void markChanged(const QString& mark);

private:
    explicit LockClient(QObject* parent);
    void setMark(const QString& mark);
    void setState(int state);
    void lock_connect();
    void lock_send_state();
    void lock_on_connect();
    void lock_on_data();
    void lock_on_answer(const QByteArray& answer);

    QTcpSocket* socket_;
    QByteArray received_; // an answer may come in pieces, or several in one
    bool abandoned_ = false; // the acquisition gave up: a late grant goes back at once
    bool asked_ = false;     // the lock was asked for ("so" sent) in this acquisition
    QString mark_;
};

bool acquire_server_lock(std::chrono::milliseconds limit = std::chrono::seconds(10));
void release_server_lock(std::chrono::milliseconds limit = std::chrono::seconds(10));
