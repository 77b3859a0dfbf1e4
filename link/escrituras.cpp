#include "link/escrituras.h"

#include <cstring>

#include "link/catalogo.h"
#include "link/motor.h"
#include "link/registros.h"
#include "link/tramas.h"
#include "platform/wait.h"

namespace {

enum Pausa { SIN_PAUSA, CON_PAUSA };

// One write of a block's series: `cantidad` registers from `registro`, their data at
// byte `desde` of the block's data (or in `propios` when given).
struct Escritura {
    int registro;
    int cantidad;
    Pausa pausa = SIN_PAUSA;
    int funcion = 16;
    const unsigned char *propios = nullptr;
};

Resultado_Escritura Escribir(const Bloque_Registros &b, const unsigned char *datos, const Escritura *serie,
                             int n, Modo_Serie modo)
{
    Resultado_Escritura r;
    r.resultados.assign(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const Escritura &e = serie[i];
        const unsigned char *d = e.propios ? e.propios : datos + Posicion_Registro(b, e.registro);
        int resultado = e.funcion == 6 ? Escribir_Registro(e.registro, (d[0] << 8) | d[1])
                                       : Escribir_Registros(e.registro, e.cantidad, d);
        r.resultados[static_cast<size_t>(i)] = resultado;
        if (resultado != ENLACE_BIEN) {
            if (r.resultado == ENLACE_BIEN) {
                r.resultado = resultado;
                r.fallido = i;
            }
            if (modo == PARAR_EN_FALLO)
                break;
            continue;
        }
        if (e.pausa == CON_PAUSA) {
            platform::delay(Tiempos_Enlace.pausa_escritura);
            r.pausas += Tiempos_Enlace.pausa_escritura;
        }
    }
    return r;
}

} // namespace

int Leer_Bloque(const Bloque_Registros &b, unsigned char *datos)
{
    for (const Tramo_Registros &t : b.tramos) {
        int r = Leer_Registros(t.registro, t.cantidad);
        if (r != ENLACE_BIEN)
            return r;
        std::memcpy(datos + Posicion_Registro(b, t.registro), Trama_Respuesta + 3,
                    static_cast<size_t>(2 * t.cantidad));
    }
    return ENLACE_BIEN;
}

Resultado_Escritura Escribir_Bloque(const Bloque_Registros &b, const unsigned char *datos,
                                    const Opciones_Escritura &opciones)
{
    switch (b.id) {
    case BLOQUE_EQUIPO: {
        // Seven separate writes: one write over the whole block would also rewrite the
        // access code (2059) and the tariff settings (2069-2071) with what was read.
        // Register 2058 goes with its low byte cleared.
        const unsigned char cableado[2] = {datos[Posicion_Registro(b, 2058)], 0};
        const Escritura serie[7] = {
            {2054, 1, CON_PAUSA},
            {2055, 1, CON_PAUSA},
            {2058, 1, CON_PAUSA, 16, cableado},
            {2060, 9, CON_PAUSA},
            {2073, 1, CON_PAUSA},
            {2074, 1, CON_PAUSA},
            {2075, 1},
        };
        return Escribir(b, datos, serie, 7, PARAR_EN_FALLO);
    }
    case BLOQUE_RED: {
        const Escritura serie[1] = {{2270, 19, CON_PAUSA}};
        return Escribir(b, datos, serie, 1, PARAR_EN_FALLO);
    }
    case BLOQUE_DISPLAY: {
        const Escritura serie[2] = {{2052, 2, CON_PAUSA}, {2289, 4, CON_PAUSA}};
        return Escribir(b, datos, serie, 2, PARAR_EN_FALLO);
    }
    case BLOQUE_SALIDA_1:
    case BLOQUE_SALIDA_2:
    case BLOQUE_CLAVE:
    case BLOQUE_CAMPOS_EVENTOS: {
        const Escritura serie[1] = {{b.tramos[0].registro, b.tramos[0].cantidad}};
        return Escribir(b, datos, serie, 1, PARAR_EN_FALLO);
    }
    case BLOQUE_PARAMETROS_COSTES:
    case BLOQUE_PARAMETROS_EMISIONES: {
        const Escritura serie[1] = {{b.tramos[0].registro, b.tramos[0].cantidad, CON_PAUSA}};
        return Escribir(b, datos, serie, 1, PARAR_EN_FALLO);
    }
    case BLOQUE_TARIFAS: {
        // A mode the user never chose (the meter's has no item) is not written.
        Escritura serie[3];
        int n = 0;
        serie[n++] = {2069, 3, CON_PAUSA};
        if (opciones.con_modo)
            serie[n++] = {2096, 1, CON_PAUSA, 6};
        serie[n++] = {2193, 1};
        return Escribir(b, datos, serie, n, PARAR_EN_FALLO);
    }
    case BLOQUE_FESTIVOS: {
        // The dated list first, then the yearly one whatever the first result; no pause.
        const Escritura serie[2] = {{2217, 20}, {2195, 22}};
        return Escribir(b, datos, serie, 2, SEGUIR_EN_FALLO);
    }
    case BLOQUE_PERIODOS: {
        // The first period's start is never written.
        Escritura serie[2];
        int n = 0;
        if (opciones.con_inicios)
            serie[n++] = {2098, 11};
        serie[n++] = {2109, 12};
        return Escribir(b, datos, serie, n, PARAR_EN_FALLO);
    }
    default:
        break;
    }
    if (b.id >= BLOQUE_PERFIL_1 && b.id <= BLOQUE_PERFIL_6) {
        // The first switching point's time is never written.
        const Escritura serie[2] = {{b.tramos[0].registro + 1, 7, CON_PAUSA}, {b.tramos[1].registro, 4}};
        return Escribir(b, datos, serie, 2, PARAR_EN_FALLO);
    }
    Resultado_Escritura r;
    r.resultado = ENLACE_CANTIDAD_RECHAZADA;
    return r;
}
