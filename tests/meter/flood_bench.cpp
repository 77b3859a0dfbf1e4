// meter_flood_bench: how the zent4-meter program holds up while one client floods it
// with requests and never reads a reply. It starts the program, measures another
// client's transactions alone, then during the flood, and samples the program's memory
// and CPU. A flooder the meter drops connects again at once.
//
//   meter_flood_bench [--program PATH] [--seconds 10] [--rtu] [--rss-limit-mb 1024]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Fixed requests that every client sends whole, one for each framing. The reply to each is read as
// a fixed number of bytes, set below.
const Bytes read_mbap{0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x01, 0x03, 0x08, 0x0B, 0x00, 0x01};
const Bytes read_rtu{0x01, 0x03, 0x08, 0x0B, 0x00, 0x01, 0xF7, 0xA8};

// Returns a connected socket or -1. TCP_NODELAY sends each small request at once, so Nagle's delay
// does not inflate the measured latency.
int connect_to(uint16_t port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr *>(&where), sizeof where) != 0) {
        close(fd);
        return -1;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Waits for count bytes before one deadline that covers all the reads. It returns false on
// timeout, poll error, end of stream or read error. Bytes are thrown away, and each read is capped
// at count - got so the next reply is not consumed.
bool read_exactly(int fd, size_t count, std::chrono::milliseconds window)
{
    uint8_t buffer[512];
    size_t got = 0;
    auto end = Clock::now() + window;
    while (got < count) {
        // The time left is worked out again on each pass, so the whole read is bounded by window,
        // not each poll.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
            return false;
        ssize_t n = read(fd, buffer, std::min(sizeof buffer, count - got));
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// One reading during the flood: seconds since the flood began, resident memory in kB, and the
// meter's CPU seconds used since then.
struct Sample {
    double seconds;
    long rss_kb;
    double cpu;
};

// Reads the number after "VmRSS:" in /proc/PID/status. atol skips the spaces and stops at " kB".
// Returns -1 if no such line is found.
long rss_kb(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// Adds utime and stime, fields 14 and 15 of /proc/PID/stat, in clock ticks. Counting starts at
// field 3, just after the last ')', so a command name holding spaces or parentheses cannot shift
// the fields. For example, 250 ticks at 100 per second give 2.5 s.
double cpu_seconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (all.empty())
        return 0;
    std::istringstream fields(all.substr(all.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15)
            ticks += std::stol(field);
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Latencies in ms of the successful transactions, plus the count of failed ones.
struct Latencies {
    std::vector<double> ms;
    int failed = 0;
    void print(const char *what, double seconds) const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        // The quantile takes index floor(q * n), capped at n - 1. With 200 samples, p99 is index
        // 198; with one sample, every quantile gives that sample.
        auto at = [&](double q) {
            return sorted.empty()
                       ? 0.0
                       : sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()))];
        };
        std::printf(
            "%-22s %7zu transactions (%.0f/s), %d failed; latency ms: median %.3f, p99 %.3f, max %.3f\n",
            what, sorted.size(), static_cast<double>(sorted.size()) / seconds, failed, at(0.5), at(0.99),
            sorted.empty() ? 0.0 : sorted.back());
    }
};

// Back-to-back transactions of one client until `until`.
Latencies measure(int fd, const Bytes &request, size_t reply, Clock::time_point until)
{
    // Only one request is outstanding at a time, timed from send to the last reply byte. Measuring
    // stops at until or at the first failure.
    Latencies l;
    while (Clock::now() < until) {
        auto start = Clock::now();
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()) ||
            !read_exactly(fd, reply, 2000ms)) {
            ++l.failed;
            break; // the stream is out of step now
        }
        l.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return l;
}

} // namespace

int main(int argc, char **argv)
{
    std::string program;
    {
        // The default is zent4-meter beside this binary. For example, "build/meter_flood_bench"
        // gives "build/zent4-meter", and a bare name gives "./zent4-meter".
        std::string self = argv[0];
        size_t slash = self.rfind('/');
        program = (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/zent4-meter";
    }
    int seconds = 10;
    bool rtu = false;
    long rss_limit_mb = 1024;
    // An unknown option, or one missing its value, prints the usage line and exits with 2.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--program" && i + 1 < argc)
            program = argv[++i];
        else if (a == "--seconds" && i + 1 < argc)
            seconds = std::atoi(argv[++i]);
        else if (a == "--rtu")
            rtu = true;
        else if (a == "--rss-limit-mb" && i + 1 < argc)
            rss_limit_mb = std::atol(argv[++i]);
        else {
            std::fprintf(
                stderr,
                "usage: meter_flood_bench [--program PATH] [--seconds N] [--rtu] [--rss-limit-mb M]\n");
            return 2;
        }
    }
    // With SIGPIPE ignored, writing to a connection the meter has closed returns an error instead
    // of killing the bench.
    signal(SIGPIPE, SIG_IGN);

    int out[2];
    if (pipe(out) != 0)
        return 1;
    pid_t pid = fork();
    // The child's stdout goes into the pipe, so the parent learns the port from what the program
    // prints rather than choosing one itself.
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        std::vector<const char *> args{program.c_str(), "--tcp", "0"};
        if (rtu)
            args.push_back("--rtu");
        args.push_back(nullptr);
        execv(program.c_str(), const_cast<char *const *>(args.data()));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char c;
    // Reads one byte at a time and stops as soon as "slave" appears, or at end of stream.
    while (text.find("slave") == std::string::npos && read(out[0], &c, 1) == 1)
        text += c;
    size_t colon = text.find("127.0.0.1:");
    if (colon == std::string::npos) {
        std::fprintf(stderr, "meter_flood_bench: %s did not start\n", program.c_str());
        return 1;
    }
    uint16_t port = static_cast<uint16_t>(std::stoi(text.substr(colon + 10)));
    const Bytes &request = rtu ? read_rtu : read_mbap;
    // The byte count read_exactly waits for as one whole reply in each framing.
    size_t reply = rtu ? 7 : 11;
    std::printf("zent4-meter %s on port %u, %s framing, flood of %d s\n", program.c_str(), port,
                rtu ? "RTU" : "Modbus/TCP", seconds);
    std::fflush(stdout);

    std::this_thread::sleep_for(500ms);
    int other = connect_to(port);
    long rss_start = rss_kb(pid);
    auto start = Clock::now();
    // A baseline of two seconds of transactions before any flood.
    Latencies alone = measure(other, request, reply, start + 2s);
    alone.print("alone, 2 s:", 2.0);
    std::fflush(stdout);

    // The flood, and the samples of memory and CPU.
    std::atomic<bool> stop{false};
    std::atomic<long> flooded{0}, drops{0};
    // The flooder sends 64 requests in one buffer, without blocking and without reading any reply.
    // The offset wraps around the burst, so a partial send resumes in the middle of a request and
    // the stream stays a run of whole requests. On EAGAIN it waits up to 20 ms for room. Any other
    // error except EINTR counts as a drop and starts a new connection. A failed connect is retried
    // every 10 ms.
    std::thread flooder([&] {
        Bytes burst;
        for (int i = 0; i < 64; ++i)
            burst.insert(burst.end(), request.begin(), request.end());
        while (!stop) {
            int fd = connect_to(port);
            if (fd < 0) {
                std::this_thread::sleep_for(10ms);
                continue;
            }
            size_t offset = 0;
            while (!stop) {
                ssize_t n =
                    send(fd, burst.data() + offset, burst.size() - offset, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) {
                    // This counts bytes the kernel accepted, not bytes the meter has read.
                    flooded += n;
                    offset = (offset + static_cast<size_t>(n)) % burst.size();
                } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    pollfd p{fd, POLLOUT, 0};
                    poll(&p, 1, 20);
                } else if (n < 0 && errno != EINTR) {
                    ++drops;
                    break;
                }
            }
            close(fd);
        }
    });
    std::vector<Sample> samples;
    // Set by the sampler once RSS passes the limit, for example 1024 MB, which is 1048576 kB. Both
    // loops stop early when it is set.
    std::atomic<bool> over_limit{false};
    double cpu_before = cpu_seconds(pid);
    auto flood_start = Clock::now();
    auto flood_end = flood_start + std::chrono::seconds(seconds);
    // Takes a sample every 100 ms. Only this thread writes samples, and main reads them only after
    // join.
    std::thread sampler([&] {
        while (Clock::now() < flood_end && !over_limit) {
            long rss = rss_kb(pid);
            samples.push_back({std::chrono::duration<double>(Clock::now() - flood_start).count(), rss,
                               cpu_seconds(pid) - cpu_before});
            if (rss > rss_limit_mb * 1024)
                over_limit = true;
            std::this_thread::sleep_for(100ms);
        }
    });
    Latencies flood;
    while (Clock::now() < flood_end && !over_limit) {
        // Slices of at most 500 ms let the loop check over_limit and reconnect after a failure
        // between slices.
        Latencies part = measure(other, request, reply, std::min(flood_end, Clock::now() + 500ms));
        flood.ms.insert(flood.ms.end(), part.ms.begin(), part.ms.end());
        flood.failed += part.failed;
        if (part.failed) { // a reply lost or late: start a clean connection
            close(other);
            other = connect_to(port);
        }
    }
    // The real elapsed time, which is shorter than seconds if the memory limit cut the flood
    // short.
    double flood_seconds = std::chrono::duration<double>(Clock::now() - flood_start).count();
    sampler.join();
    // Read before the flooder is stopped, so it covers only the flood.
    double cpu_flood = cpu_seconds(pid) - cpu_before;
    stop = true;
    flooder.join();
    flood.print("during the flood:", flood_seconds);
    // The peak starts at the RSS before the flood, so a -1 sample never lowers it.
    long peak = rss_start;
    for (const Sample &s : samples)
        peak = std::max(peak, s.rss_kb);
    std::printf("flooder: %.1f MB sent, dropped by the meter %ld times\n", static_cast<double>(flooded) / 1e6,
                static_cast<long>(drops));
    std::printf("meter RSS: %.1f MB before, peak %.1f MB, %.1f MB at the end%s\n", rss_start / 1024.0,
                peak / 1024.0, rss_kb(pid) / 1024.0, over_limit ? " (over the limit: flood cut short)" : "");
    // For example, 5 CPU seconds over a 10 s flood print 50 %.
    std::printf("meter CPU during the flood: %.0f %% of one core\n", 100.0 * cpu_flood / flood_seconds);
    // After a one-second pause, checks that the meter still answers on the connection the
    // measuring loop last used.
    std::this_thread::sleep_for(1s);
    Latencies after = measure(other, request, reply, Clock::now() + 1s);
    after.print("after the flood, 1 s:", 1.0);

    close(other);
    // The child is reaped so it does not outlive the bench.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return 0;
}
