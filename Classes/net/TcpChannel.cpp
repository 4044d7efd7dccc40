#include "net/TcpChannel.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <thread>

#include "engine/base/Log.h"
#include "net/Network.h"

namespace {
int asPollWait(std::chrono::milliseconds wait) {
    return wait.count() < 0 ? 0 : static_cast<int>(wait.count());
}
}  // namespace

TcpChannel::TcpChannel(Traits traits, const NetTimings& timings)
    : traits_(traits), timings_(timings), buffer_(FrameReader::kMaxBody) {}

TcpChannel::~TcpChannel() {
    // Only a channel whose threads never started is ever destroyed: what was
    // queued for it is freed here, since nothing else will take it.
    TcpRequest* request = nullptr;
    while (requests_.pop_msg(request) == 0) {
        delete request;
    }
    reset_response_queue();
    if (semReady_) {
        sem_destroy(&sem_);
    }
}

int TcpChannel::init() {
    if (started_.load()) {
        return 1;
    }
    connected_ = false;
    if (sem_init(&sem_, 0, 0) != 0) {
        if (traits_.logs) {
            eng::log("Init TCPCLIENT Semaphore failed");
        }
        return 0;
    }
    semReady_ = true;
    started_ = true;
    std::thread worker([this] { requestThread(); });
    worker_ = worker.native_handle();
    worker.detach();
    std::thread reader([this] { responseThread(); });
    reader_ = reader.native_handle();
    reader.detach();
    return 1;
}

void TcpChannel::set_host_port(std::string host, int port) {
    std::lock_guard<std::mutex> lock(mutex_);
    host_ = std::move(host);
    port_ = port;
}

void TcpChannel::connect() {
    if (traits_.clearsEventsOnConnect) {
        reset_response_queue();
    }
    reset_connect();
    create_request(TcpRequest::kConnect, "CONNECT_REQ");
}

void TcpChannel::disconnect(int now) {
    if (now != 0) {
        reset_connect();
    } else {
        create_request(TcpRequest::kDisconnect, "DISCONNECT_REQ");
    }
}

void TcpChannel::send_data(std::string& frame) {
    if (frame.empty()) {
        return;
    }
    if (write_now(frame)) {
        return;
    }
    create_request(TcpRequest::kSend, frame);
}

bool TcpChannel::write_now(std::string& frame) {
    // Only when nothing is waiting for the worker (else this frame would pass
    // it), and never waiting for a lock: a writer holding it may block.
    if (backlog_.load() != 0 || !connected_.load()) {
        return false;
    }
    std::unique_lock<std::mutex> lock(writeMutex_, std::try_to_lock);
    if (!lock.owns_lock() || backlog_.load() != 0) {
        return false;
    }
    const int sock = writerDescriptorLocked();
    if (sock < 0) {
        return false;
    }
    size_t done = 0;
    while (done < frame.size()) {
        ssize_t n =
            ::send(sock, frame.data() + done, frame.size() - done, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The socket's buffer is full: the worker waits to write the
            // rest, ahead of anything sent after it.
            queue_request(new TcpRequest(TcpRequest::kSend, frame.substr(done)));
            return true;
        }
        if (traits_.logs) {
            eng::log("write_from_string fd[%d] errno[%d]", sock, n < 0 ? errno : 0);
        }
        lock.unlock();
        reset_connect();
        create_response(TcpResponse::kDisconnected, "DISCONNECT_RES");
        return true;
    }
    create_response(TcpResponse::kSent, "SEND_DATA_OK_RES");
    return true;
}

int TcpChannel::writerDescriptorLocked() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (fd_ < 0) {
        return -1;
    }
    if (writeFd_ >= 0 && writeSession_ == session_.load()) {
        return writeFd_;
    }
    if (writeFd_ >= 0) {
        ::close(writeFd_);
    }
    writeFd_ = ::dup(fd_);
    writeSession_ = session_.load();
    writerOpen_ = writeFd_ >= 0;
    return writeFd_;
}

void TcpChannel::closeWriterLocked() {
    if (writeFd_ >= 0) {
        ::close(writeFd_);
        writeFd_ = -1;
    }
    writerOpen_ = false;
}

void TcpChannel::dropStaleWriter() {
    std::lock_guard<std::mutex> writing(writeMutex_);
    std::lock_guard<std::mutex> lock(mutex_);
    if (writeFd_ >= 0 && writeSession_ != session_.load()) {
        closeWriterLocked();
    }
}

TcpResponse* TcpChannel::get() {
    TcpResponse* response = nullptr;
    if (responses_.pop_msg(response) != 0) {
        return nullptr;
    }
    return response;
}

void TcpChannel::reset_response_queue() {
    TcpResponse* response = nullptr;
    while (responses_.pop_msg(response) == 0) {
        delete response;
    }
}

void TcpChannel::reset_connect() {
    std::lock_guard<std::mutex> lock(mutex_);
    closeLocked();
}

void TcpChannel::closeLocked() {
    // The flags first: the shutdown wakes a reader, which must then find its
    // run flag cleared and leave quietly.
    connected_ = false;
    run_ = false;
    ++session_;
    if (fd_ >= 0) {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
    }
    fd_ = -1;
}

void TcpChannel::put(TcpRequest* request) {
    queue_request(request);
}

void TcpChannel::queue_request(TcpRequest* request) {
    ++backlog_;
    requests_.put_msg(request);
}

void TcpChannel::setTimings(const NetTimings& timings) {
    std::lock_guard<std::mutex> lock(timingsMutex_);
    timings_ = timings;
}

NetTimings TcpChannel::timings() const {
    std::lock_guard<std::mutex> lock(timingsMutex_);
    return timings_;
}

void TcpChannel::create_request(int type, std::string data) {
    queue_request(new TcpRequest(type, std::move(data)));
}

void TcpChannel::create_response(int type, std::string data) {
    responses_.put_msg(new TcpResponse(type, std::move(data)));
}

void TcpChannel::create_response_for(uint64_t session, int type, std::string data) {
    auto* response = new TcpResponse(type, std::move(data));
    // Asked under the queue's lock: a connect request discards the pending
    // events after closing, so an event of a closed connection either is
    // discarded with them or is never queued.
    if (!responses_.put_msg_if(response, [&] { return session_.load() == session; })) {
        delete response;
    }
}

// The worker.

void TcpChannel::requestThread() {
    for (;;) {
        TcpRequest* request = nullptr;
        requests_.get_msg(request);
        // Never the data itself: a frame carries the login key.
        std::printf("requestThread cmd %d bytes %zu\n", request->type, request->data.size());
        switch (request->type) {
            case TcpRequest::kConnect:
                connect_req();
                break;
            case TcpRequest::kDisconnect:
                disconnect_req();
                break;
            case TcpRequest::kSend:
                data_req(request->data);
                break;
            default:
                break;
        }
        delete request;
        --backlog_;
    }
}

void TcpChannel::connect_req() {
    // A socket still open (connect() twice in a row) is closed, not leaked;
    // then whatever is pending from before goes.
    reset_connect();
    reset_response_queue();
    {
        std::lock_guard<std::mutex> lock(writeMutex_);
        closeWriterLocked();
    }

    std::string host;
    int port = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        host = host_;
        port = port_;
    }
    const NetTimings t = timings();
    int sock = Network::tcp_connect(host.c_str(), port, t.attemptLimit, t.retries, t.retryPause);
    if (sock < 0) {
        create_response(TcpResponse::kConnectFailed, "CONNECT_ERROR_RES");
        return;
    }
    {
        // Published before event 0 so that a close from now on closes it...
        std::lock_guard<std::mutex> lock(mutex_);
        fd_ = sock;
    }
    create_response(TcpResponse::kConnected, "CONNECT_OK_RES");
    if (traits_.logs) {
        eng::log("connect is ok fd is [%d].", sock);
    }
    {
        // ...and marked connected after it, so the reader's first event comes
        // after event 0; unless it was closed meanwhile.
        std::lock_guard<std::mutex> lock(mutex_);
        if (fd_ == sock) {
            connected_ = true;
        }
    }
}

void TcpChannel::disconnect_req() {
    reset_connect();
    dropStaleWriter();
}

void TcpChannel::data_req(std::string& frame) {
    if (write_from_string(frame) == -1) {
        reset_connect();
        create_response(TcpResponse::kDisconnected, "DISCONNECT_RES");
    } else {
        create_response(TcpResponse::kSent, "SEND_DATA_OK_RES");
    }
}

int TcpChannel::write_from_string(std::string& frame) {
    std::lock_guard<std::mutex> writing(writeMutex_);
    const int sock = writerDescriptorLocked();
    const int shown = sock;
    int error = sock < 0 ? EBADF : 0;
    bool ok = sock >= 0;
    size_t done = 0;
    while (ok && done < frame.size()) {
        // MSG_NOSIGNAL: a peer that has gone gives EPIPE, not a fatal SIGPIPE.
        ssize_t n = ::send(sock, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            ok = false;
        } else {
            done += static_cast<size_t>(n);
        }
    }
    if (!ok) {
        if (traits_.logs) {
            eng::log("write_from_string fd[%d] errno[%d]", shown, error);
        }
        return -1;
    }
    return 0;
}

// The reader.

void TcpChannel::responseThread() {
    for (;;) {
        if (!connected_.load()) {
            // A connection closed before this thread read from it leaves the
            // writers' duplicate to be closed here.
            if (writerOpen_.load()) {
                dropStaleWriter();
            }
            std::this_thread::sleep_for(timings().readerIdle);
            continue;
        }
        if (traits_.logs) {
            eng::log("lct:begin to read phase in responseThread");
        }
        read_res();
    }
}

bool TcpChannel::lose_connection(uint64_t session) {
    uint64_t closed = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (session_.load() != session) {
            return false;  // already closed by someone else: nothing to report
        }
        closeLocked();
        closed = session_.load();
    }
    create_response_for(closed, TcpResponse::kDisconnected, "DISCONNECT_RES");
    return true;
}

void TcpChannel::read_res() {
    int sock = -1;
    int shown = -1;
    uint64_t session = 0;
    bool dupFailed = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (connected_.load() && fd_ >= 0) {
            shown = fd_;
            sock = ::dup(fd_);
            if (sock >= 0) {
                run_ = true;
                session = session_.load();
            } else {
                dupFailed = true;
                session = session_.load();
            }
        }
    }
    if (dupFailed) {
        lose_connection(session);
        return;
    }
    if (sock < 0) {
        // The flag dropped before reading began: idle like a disconnected
        // reader rather than coming straight back.
        if (traits_.logs) {
            eng::log("lct:no connect");
        }
        std::this_thread::sleep_for(timings().readerIdle);
        return;
    }

    frame_.reset();
    bool lost = false;  // ended by a failure of this connection
    bool stop = false;
    // Every read takes what has arrived, up to the buffer: usually a whole
    // frame, header and body, or several, which the frame reader splits.
    // A read that found nothing waits for more.
    bool readAtOnce = false;
    while (!stop && run_.load()) {
        if (!readAtOnce) {
            pollfd p{sock, POLLIN, 0};
            int ready = ::poll(&p, 1, asPollWait(timings().readWait));
            if (ready <= 0) {
                continue;
            }
        }
        if (!run_.load()) {
            break;
        }
        const int phase = frame_.phase();
        ssize_t got = ::recv(sock, buffer_.data(), buffer_.size(), readAtOnce ? MSG_DONTWAIT : 0);
        if (got < 0 &&
            (errno == EINTR || (readAtOnce && (errno == EAGAIN || errno == EWOULDBLOCK)))) {
            readAtOnce = false;
            continue;
        }
        if (got <= 0) {
            int error = got < 0 ? errno : 0;
            if (traits_.logs) {
                if (phase == 0) {
                    eng::log("DISCONNECT_RES  lct:parse header ret[%d] fd[%d] errno[%d]",
                             static_cast<int>(got), shown, error);
                } else {
                    eng::log("lct:parse body[%d]", error);
                }
            }
            lost = lose_connection(session);
            break;
        }
        // A full buffer may have left more behind: read again before waiting.
        readAtOnce = static_cast<size_t>(got) == buffer_.size();
        size_t used = 0;
        while (!stop && used < static_cast<size_t>(got)) {
            const size_t take = std::min(frame_.wanted(), static_cast<size_t>(got) - used);
            switch (frame_.accept(buffer_.data() + used, take)) {
                case FrameReader::Result::kMore:
                    break;
                case FrameReader::Result::kBadLength:
                    lost = lose_connection(session);
                    stop = true;
                    break;
                case FrameReader::Result::kFrame:
                    create_response_for(session, TcpResponse::kData, std::move(frame_.body()));
                    break;
            }
            used += take;
        }
    }
    ::close(sock);
    // However the connection ended, its writers' duplicate goes with it.
    dropStaleWriter();
    if (traits_.logs) {
        if (!lost) {
            eng::log("lct:close\n");
        }
        eng::log("lct:read end\n");
    }
}
