// bench_wire [TRANSACTIONS] [TICKS]
//
// Time beyond the fixed pauses, with the link's real pauses, per link kind (TCP with RTU
// frames, Modbus/TCP, pseudo-terminal), against the simulated meter:
//   - one transaction (the measurements panel's read of 80 registers from register 6);
//   - one tick of the measurements panel (three transactions).
// Two figures each: in process (the call's duration minus its pauses) and on the wire
// (a request's arrival at the peer to the next request's arrival, minus the pauses). The
// wire figure is taken by a relay between the program and the meter, which timestamps
// the first bytes of every request; its own two hops (request and reply) are in the
// figure. Beside the transaction, the meter's answer as the relay sees it ("meter": a
// request's first bytes to its reply's first bytes), what the link indicator's image
// changes took inside it ("images"), and a row of those changes alone (idle, sending,
// receiving, idle) with the window painting in between. Run: build/bin/bench_wire (about 30 s with the defaults).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ZENT4_uir.h"
#include "app/principal.h"
#include "app/semaforo.h"
#include "lang/idioma.h"
#include "lang/paneles.h"
#include "link/conexion.h"
#include "link/indicador.h"
#include "link/motor.h"
#include "link/tramas.h"
#include "meter/simulator.h"
#include "panels/readouts/medidas.h"
#include "panels/readouts/menu_datos.h"
#include "platform/port_names.h"
#include "bench/banco.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Passes bytes both ways between the program and the meter and notes when each request
// starts: the first bytes from the program after the meter last spoke (or ever).
class Relay {
public:
    // TCP: listens on loopback and connects each client to the meter's port.
    explicit Relay(uint16_t meter_port) : meter_port_(meter_port)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        ::listen(listener_, 2);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { run(); });
    }

    // Pseudo-terminal: a terminal pair of its own for the program, the meter's terminal
    // opened as its far side.
    explicit Relay(const std::string &meter_device)
    {
        char name[128] = {};
        ::openpty(&program_fd_, &slave_fd_, name, nullptr, nullptr);
        raw(slave_fd_);
        device_ = name;
        meter_fd_ = ::open(meter_device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        raw(meter_fd_);
        thread_ = std::thread([this] { run(); });
    }

    ~Relay()
    {
        stop_ = true;
        thread_.join();
        for (int fd : {listener_, program_fd_, slave_fd_, meter_fd_})
            if (fd >= 0)
                ::close(fd);
    }

    uint16_t port() const { return port_; }
    const std::string &device() const { return device_; }

    std::vector<Clock::time_point> arrivals()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return arrivals_;
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return arrivals_.size();
    }
    // The first bytes of each request's reply from the meter (same order as arrivals()).
    std::vector<Clock::time_point> replies()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return replies_;
    }

private:
    static void raw(int fd)
    {
        termios t{};
        ::tcgetattr(fd, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
    }

    static int connect_to(uint16_t port)
    {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) < 0) {
            ::close(fd);
            return -1;
        }
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return fd;
    }

    void run()
    {
        bool request_next = true;
        while (!stop_) {
            pollfd fds[3];
            int n = 0;
            if (listener_ >= 0)
                fds[n++] = {listener_, POLLIN, 0};
            int program_at = -1, meter_at = -1;
            if (program_fd_ >= 0) {
                program_at = n;
                fds[n++] = {program_fd_, POLLIN, 0};
            }
            if (meter_fd_ >= 0) {
                meter_at = n;
                fds[n++] = {meter_fd_, POLLIN, 0};
            }
            if (::poll(fds, static_cast<nfds_t>(n), 50) <= 0)
                continue;
            Clock::time_point now = Clock::now();
            if (listener_ >= 0 && (fds[0].revents & POLLIN)) {
                int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) {
                    int one = 1;
                    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    if (program_fd_ >= 0)
                        ::close(program_fd_);
                    if (meter_fd_ >= 0)
                        ::close(meter_fd_);
                    program_fd_ = client;
                    meter_fd_ = connect_to(meter_port_);
                    request_next = true;
                }
                continue;
            }
            unsigned char buffer[1024];
            if (program_at >= 0 && (fds[program_at].revents & (POLLIN | POLLHUP))) {
                ssize_t got = ::read(program_fd_, buffer, sizeof buffer);
                if (got > 0) {
                    if (request_next) {
                        std::lock_guard<std::mutex> lock(mutex_);
                        arrivals_.push_back(now);
                        request_next = false;
                    }
                    (void)!::write(meter_fd_, buffer, static_cast<size_t>(got));
                } else if (listener_ >= 0) {
                    ::close(program_fd_);
                    ::close(meter_fd_);
                    program_fd_ = meter_fd_ = -1;
                }
            }
            if (meter_at >= 0 && meter_fd_ >= 0 && (fds[meter_at].revents & POLLIN)) {
                ssize_t got = ::read(meter_fd_, buffer, sizeof buffer);
                if (got > 0) {
                    if (!request_next) {
                        std::lock_guard<std::mutex> lock(mutex_);
                        replies_.resize(arrivals_.size() - 1);
                        replies_.push_back(now);
                    }
                    (void)!::write(program_fd_, buffer, static_cast<size_t>(got));
                    request_next = true;
                }
            }
        }
    }

    uint16_t meter_port_ = 0;
    uint16_t port_ = 0;
    std::string device_;
    int listener_ = -1;
    int program_fd_ = -1; // the program's side (accepted socket, or the terminal master)
    int slave_fd_ = -1;   // held open so the terminal stays up between opens
    int meter_fd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Clock::time_point> arrivals_;
    std::vector<Clock::time_point> replies_;
};

struct Figures {
    std::vector<double> in_process; // seconds beyond the pauses
    std::vector<double> images;     // of it, the link indicator's image changes
    std::vector<double> wire;
    std::vector<double> meter; // the meter's answer seen from the relay
};

// The program's receiver of the engine's image changes, timed: what the link indicator
// costs inside each transaction.
Clock::duration tiempo_imagenes{};
void Receptor_Cronometrado(int estado)
{
    Clock::time_point t0 = Clock::now();
    Quor_Mostrar_Estado_Icono(estado);
    tiempo_imagenes += Clock::now() - t0;
}

void print_row(const char *link, const char *what, std::vector<double> v)
{
    if (v.empty()) {
        std::printf("%-18s %-12s %10s\n", link, what, "no data");
        return;
    }
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v)
        sum += x;
    std::printf("%-18s %-12s %10.3f %10.3f %10.3f %10.3f %6zu\n", link, what, v[v.size() / 2] * 1e3,
                sum / static_cast<double>(v.size()) * 1e3, v.front() * 1e3, v.back() * 1e3, v.size());
}

// Wire figure: the gaps between request arrivals from `first` on, minus the pauses of
// the `per` transactions each gap holds.
std::vector<double> gaps(const std::vector<Clock::time_point> &arrivals, size_t first, size_t per,
                         double pauses)
{
    std::vector<double> out;
    for (size_t i = first; i + per < arrivals.size(); i += per)
        out.push_back(seconds(arrivals[i + per] - arrivals[i]) - pauses);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    int transactions = argc > 1 ? std::atoi(argv[1]) : 20;
    int ticks = argc > 2 ? std::atoi(argv[2]) : 10;
    Banco_Programa banco;
    if (!Iniciar_Banco("bench_wire", &banco))
        return 1;
    char **args = banco.args;
    const std::string settings = banco.ajustes;
    meter::Options o;
    o.name = "ZENT4-EXT";
    o.type = '3';
    o.history = false;
    meter::Simulator meter(o);
    uint16_t rtu = meter.listen_tcp(0, true);
    uint16_t mbap = meter.listen_tcp(0, false);
    std::string pty = meter.open_pty();
    meter.start();
    if (Arranque_Programa(1, args) < 0) {
        std::fprintf(stderr, "bench_wire: the program did not start (language file, resource file?)\n");
        return 1;
    }
    Identidad = 1;
    Quor_Fijar_Receptor_Icono(Receptor_Cronometrado);
    const double pause = Tiempos_Enlace.pausa;
    std::printf("Beyond the pauses (ms): %d transactions and %d ticks per link, pause %.3f s\n", transactions,
                ticks, pause);
    std::printf("%-18s %-12s %10s %10s %10s %10s %6s\n", "link", "figure", "median", "mean", "min", "max",
                "n");

    // The link indicator alone: the image changes of one good transaction (idle, sending,
    // receiving, idle) as the engine makes them, with the window painting in between.
    {
        std::vector<double> images;
        for (int i = 0; i <= 200; ++i) {
            Clock::time_point t0 = Clock::now();
            for (int estado : {ICONO_REPOSO, ICONO_ENVIANDO, ICONO_RECIBIENDO, ICONO_REPOSO})
                Quor_Cambiar_Icono(estado);
            Clock::time_point t1 = Clock::now();
            ui::process_draw_events();
            if (i > 0)
                images.push_back(seconds(t1 - t0));
        }
        print_row("indicator", "images", images);
    }

    struct Link {
        const char *name;
        int port;
        bool mbap;
        std::unique_ptr<Relay> relay;
    } links[] = {
        {"TCP, RTU frames", 99, false, std::make_unique<Relay>(rtu)},
        {"TCP, Modbus/TCP", 100, true, std::make_unique<Relay>(mbap)},
        {"pseudo-terminal", 0, false, std::make_unique<Relay>(pty)},
    };
    for (Link &l : links) {
        Puerto = l.port ? l.port : platform::register_serial_device(l.relay->device());
        TCP_Puerto = l.port ? l.relay->port() : 0;
        std::strcpy(IP, l.port ? "127.0.0.1" : "");
        if (Quor_Abrir_Puerto(Puerto, 115200, 8, 0, 1, TCP_Puerto, IP) < 0) {
            std::fprintf(stderr, "bench_wire: %s did not open\n", l.name);
            continue;
        }
        const double per_transaction = l.mbap ? 2 * pause : pause;

        // Transactions one after the other, as the program makes them.
        Figures t;
        long failures = 0;
        size_t first = l.relay->count() + 1; // the first one warms up
        for (int i = 0; i <= transactions; ++i) {
            Quor_Comando_Lectura(Identidad, 3, 6, 80, Trama_Pregunta);
            tiempo_imagenes = {};
            Clock::time_point t0 = Clock::now();
            int r = Quor_Transmitir_Modbus(Puerto, Trama_Pregunta, 6, Trama_Respuesta, 160, 0, Telefono,
                                           TCP_Puerto, IP);
            Clock::time_point t1 = Clock::now();
            if (r != 1)
                ++failures;
            if (i > 0) {
                t.in_process.push_back(seconds(t1 - t0) - per_transaction);
                t.images.push_back(seconds(tiempo_imagenes));
            }
        }
        t.wire = gaps(l.relay->arrivals(), first, 1, per_transaction);
        {
            std::vector<Clock::time_point> asked = l.relay->arrivals(), answered = l.relay->replies();
            for (size_t i = first; i < asked.size() && i < answered.size(); ++i)
                if (answered[i] > asked[i])
                    t.meter.push_back(seconds(answered[i] - asked[i]));
        }

        // Ticks of the measurements panel, one after the other.
        ZENT4_MenuConsultaDatos(panel_principal, MAIN_CONSULTA, ui::EVENT_COMMIT, nullptr, 0, 0);
        ZENT4_Toma_Datos(panel_menu_datos, MENU_DATOS_MEDIDAS, ui::EVENT_COMMIT, nullptr, 0, 0);
        ui::set_timer_enabled(panel_medidas, MEDIDAS_TEMPORIZADOR, false); // ticked by hand
        Figures k;
        ZENT4_Timer_Medidas(panel_medidas, MEDIDAS_TEMPORIZADOR, ui::EVENT_TIMER_TICK, nullptr, 0, 0);
        first = l.relay->count();
        for (int i = 0; i < ticks; ++i) {
            Clock::time_point t0 = Clock::now();
            ZENT4_Timer_Medidas(panel_medidas, MEDIDAS_TEMPORIZADOR, ui::EVENT_TIMER_TICK, nullptr, 0, 0);
            k.in_process.push_back(seconds(Clock::now() - t0) - 3 * per_transaction);
        }
        // The gap after the last tick needs one more request.
        Quor_Comando_Lectura(Identidad, 3, 6, 80, Trama_Pregunta);
        Quor_Transmitir_Modbus(Puerto, Trama_Pregunta, 6, Trama_Respuesta, 160, 0, Telefono, TCP_Puerto, IP);
        k.wire = gaps(l.relay->arrivals(), first, 3, 3 * per_transaction);
        ZENT4_Salir_Medidas(panel_medidas, MEDIDAS_SALIR, ui::EVENT_COMMIT, nullptr, 0, 0);
        ZENT4_Salir_MenuDatos(panel_menu_datos, MENU_DATOS_SALIR, ui::EVENT_COMMIT, nullptr, 0, 0);
        Quor_Cerrar_Puerto(Puerto);

        print_row(l.name, "transaction", t.in_process);
        print_row("", "  on wire", t.wire);
        print_row("", "  meter", t.meter);
        print_row("", "  images", t.images);
        print_row("", "tick", k.in_process);
        print_row("", "  on wire", k.wire);
        if (failures)
            std::printf("%-18s %ld failed transactions\n", "", failures);
    }
    Cierre_Programa();
    std::filesystem::remove(settings);
    return 0;
}
