#pragma once

#include <pthread.h>
#include <semaphore.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "net/FrameReader.h"
#include "net/NetTimings.h"
#include "net/Queue.h"
#include "net/TcpRequest.h"
#include "net/TcpResponse.h"

// One long-lived TCP connection to a game server: what the four clients
// (TcpClient, RoomMillionTcpClient, LotteryTcpClient, MyTcpClient) share.
//
// Two threads, started by init() and never stopped:
// - the worker takes requests from the request queue in order and connects
//   (events 0 or 1), disconnects (no event) and writes frames (event 2, or 6
//   when the write fails);
// - the reader, while connected, reads frames and queues one event 4 per frame,
//   or one event 6 when the server closes, a read fails or a length is out of
//   range.
// The main thread queues requests and polls get() for events; it never waits.
// Only the poller reconnects, by calling connect() again.
//
// A frame sent while the connection is up and no request is waiting for the
// worker is written at once on the sender's thread, without waiting (event 2
// follows as from the worker); what the socket does not take at once, and
// every frame sent while the worker has work, goes to the worker, so frames
// and their events keep their order.
//
// Locks: the client mutex guards the descriptor, the host and port, and the
// clearing of the connected and run flags; each queue has its own mutex; the
// write mutex guards the writers' descriptor: a sender only ever tries it,
// the reader and the worker take it when a connection has ended, to close
// that descriptor. The write mutex may be held while taking the client mutex,
// never the other way round; no other code holds two locks at once. The
// reader and the writers work on their own duplicate of the descriptor, one
// per connection, taken under the client mutex, so a close from another
// thread never leaves them on a descriptor number that a new socket may
// already be using, and closed when the connection ends, so none outlives it.
// A close shuts the connection down first, so the server sees it at
// once and a blocked read or write returns.
//
// A channel that was init()-ed must never be destroyed: its threads use it
// until the process ends.
class TcpChannel {
public:
    struct Traits {
        // Writes its diagnostic lines to the engine's log.
        bool logs = false;
        // connect() empties the response queue on the calling thread first.
        bool clearsEventsOnConnect = false;
    };

    explicit TcpChannel(Traits traits, const NetTimings& timings = NetTimings());
    virtual ~TcpChannel();
    TcpChannel(const TcpChannel&) = delete;
    TcpChannel& operator=(const TcpChannel&) = delete;

    // Starts the worker and the reader. 1 on success (also when they already
    // run); 0 when the semaphore cannot be set up, and then no thread runs.
    int init();
    // The server for the next connect.
    void set_host_port(std::string host, int port);
    // Closes the connection at once and queues a connect request. The worker
    // discards every pending event before it connects; exactly one event 0 or
    // 1 follows.
    void connect();
    // Non-zero: closes the connection at once. 0: queues a disconnect after the
    // requests already queued. No event either way.
    void disconnect(int now);
    // Writes `frame` (built by JPacket::end()) at once when it can without
    // waiting, else queues a copy of it for the worker. An empty frame (a
    // message end() refused) is not sent.
    void send_data(std::string& frame);
    // The oldest event, or null; never waits. The caller deletes it.
    TcpResponse* get();
    // Deletes every pending event.
    void reset_response_queue();
    // Closes the socket if one is open; clears the descriptor, the connected
    // flag and the run flag. Safe from any thread.
    void reset_connect();
    bool isConnect() const { return connected_.load(); }
    // Queues a request made by the caller (carried out like any other).
    void put(TcpRequest* request);

    // The waits this channel uses; tests shorten them.
    void setTimings(const NetTimings& timings);
    NetTimings timings() const;
    // For diagnostics and tests.
    int pendingEvents() { return responses_.size(); }
    pthread_t workerThread() const { return worker_; }
    pthread_t readerThread() const { return reader_; }

private:
    void create_request(int type, std::string data);
    void create_response(int type, std::string data);
    // Queues an event of the reader for the connection `session`; dropped when
    // that connection has since been closed by someone else.
    void create_response_for(uint64_t session, int type, std::string data);

    // Queues a request for the worker, counted until it is carried out.
    void queue_request(TcpRequest* request);
    // Writes all of `frame` without waiting when the connection is up and the
    // worker has nothing to do; what is left goes to the worker. False when
    // nothing was done here and the whole frame must be queued.
    bool write_now(std::string& frame);
    // The writers' duplicate of the current connection's descriptor, made on
    // first use; -1 when there is no connection. Under writeMutex_.
    int writerDescriptorLocked();
    void closeWriterLocked();
    // Closes the writers' duplicate when its connection has ended, so no
    // duplicate outlives its connection. Takes both locks, in their order.
    void dropStaleWriter();

    void connect_req();
    void disconnect_req();
    void data_req(std::string& frame);
    int write_from_string(std::string& frame);
    void read_res();
    // The reader lost the connection `session`: closes it and queues event 6
    // if it is still the current one (true), else does nothing (false).
    bool lose_connection(uint64_t session);

    void requestThread();
    void responseThread();
    void closeLocked();

    const Traits traits_;

    mutable std::mutex mutex_;  // the client mutex
    int fd_ = -1;               // guarded by mutex_
    std::string host_;          // guarded by mutex_
    int port_ = 0;              // guarded by mutex_
    // Counts closes; tells the reader's late events from a closed connection.
    std::atomic<uint64_t> session_{0};
    std::atomic<bool> connected_{false};
    std::atomic<bool> run_{false};

    Queue<TcpRequest*> requests_;
    Queue<TcpResponse*> responses_;
    // Requests queued and not yet carried out by the worker.
    std::atomic<int> backlog_{0};

    std::mutex writeMutex_;
    int writeFd_ = -1;           // guarded by writeMutex_
    uint64_t writeSession_ = 0;  // the connection writeFd_ belongs to; the same
    // Whether writeFd_ is open, for the reader's idle check without the lock.
    std::atomic<bool> writerOpen_{false};

    mutable std::mutex timingsMutex_;
    NetTimings timings_;  // guarded by timingsMutex_

    sem_t sem_{};
    bool semReady_ = false;
    std::atomic<bool> started_{false};
    pthread_t worker_{};
    pthread_t reader_{};

    // The reader's own state.
    FrameReader frame_;
    std::vector<char> buffer_;
};
