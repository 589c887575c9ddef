// Test helper: a lock server on loopback for several PCs at once.
//   wq_lock_peer <port file> <log file>
// Listens on 127.0.0.1 at a free port and writes it to the port file once it
// listens. Answers the lock protocol: "<address>##" stok, "st" st-1, "so"
// so-1 once no other connection holds the lock (later ones wait their turn),
// "en" en-1 (the lock goes back), "eo" eo-1. A holder that goes away gives
// the lock back. Each message is logged as "<connection> <message>", each
// grant and return as "<connection> +lock" and "<connection> -lock".
#include <cerrno>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct Peer {
    int id;
    std::string stream;
};

std::ofstream logFile;
std::map<int, Peer> peers; // by socket
int holder = -1;           // the socket holding the lock
std::deque<int> waiting;   // sockets that asked for it, in turn

void note(int fd, const std::string& what)
{
    logFile << peers[fd].id << ' ' << what << std::endl;
}

void send(int fd, const char* answer)
{
    const std::string a(answer);
    (void)!::write(fd, a.data(), a.size());
}

void grantNext()
{
    while (holder < 0 && !waiting.empty()) {
        const int fd = waiting.front();
        waiting.pop_front();
        if (!peers.count(fd))
            continue;
        holder = fd;
        note(fd, "+lock");
        send(fd, "so-1");
    }
}

void giveBack(int fd)
{
    if (holder != fd)
        return;
    note(fd, "-lock");
    holder = -1;
    grantNext();
}

void onMessage(int fd, const std::string& msg)
{
    note(fd, msg);
    if (msg.size() > 2 && msg.compare(msg.size() - 2, 2, "##") == 0) {
        send(fd, "stok");
    } else if (msg == "st") {
        send(fd, "st-1");
    } else if (msg == "so") {
        waiting.push_back(fd);
        grantNext();
    } else if (msg == "en") {
        send(fd, "en-1");
        giveBack(fd);
    } else if (msg == "eo") {
        send(fd, "eo-1");
    }
}

void onData(int fd)
{
    std::string& s = peers[fd].stream;
    for (;;) {
        const std::string head = s.substr(0, 2);
        if (head == "st" || head == "so" || head == "en" || head == "eo") {
            s.erase(0, 2);
            onMessage(fd, head);
            continue;
        }
        const auto end = s.find("##");
        if (end == std::string::npos)
            return;
        const std::string msg = s.substr(0, end + 2);
        s.erase(0, end + 2);
        onMessage(fd, msg);
    }
}

void drop(int fd)
{
    note(fd, "closed");
    giveBack(fd);
    peers.erase(fd);
    ::close(fd);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: wq_lock_peer <port file> <log file>\n");
        return 2;
    }
    logFile.open(argv[2], std::ios::app);
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        std::perror("wq_lock_peer");
        return 1;
    }
    {
        const std::string portFile(argv[1]);
        std::ofstream(portFile + ".part") << ntohs(addr.sin_port) << "\n";
        std::rename((portFile + ".part").c_str(), portFile.c_str());
    }
    int nextId = 1;
    for (;;) {
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        for (const auto& p : peers)
            fds.push_back({p.first, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        if (fds[0].revents & POLLIN) {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                peers[fd] = Peer{nextId++, {}};
        }
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            char buf[512];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                drop(fds[i].fd);
                continue;
            }
            peers[fds[i].fd].stream.append(buf, static_cast<size_t>(n));
            onData(fds[i].fd);
        }
    }
}
