#pragma once

// The reference host: opens the database, implements every host service the
// component calls and registers the implementations by class name.

#include "contract/Servicios.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

namespace zuvi::anfitrion {

struct Opciones
{
    QString base; // SQLite file path or mariadb://user:password@127.0.0.1:port/name
    QString usuario = QStringLiteral("ADMIN");
    QString estacion = QStringLiteral("1");
    QString trazaSql{}; // file that receives every statement executed, one a line
    bool si = false;    // yes to every question
    // A database that does not exist is made: a SQLite file (and its folders)
    // or a MariaDB database. Off, opening one refuses it.
    bool creaSiFalta = true;
};

enum class Motor { SQLite, MariaDB };

// Where a --base value points.
struct DestinoBase
{
    Motor motor = Motor::SQLite;
    QString ruta; // SQLite
    QString usuario, clave, servidor, nombre;
    int puerto = 3306;

    // Throws Error with a Spanish description for a malformed URL.
    static DestinoBase lee(const QString &base);
};

// The SQLite file used when no --base is given: in the user's data folder.
QString basePorOmision();

// A --base value as a message may show it: the password hidden, control
// characters and bytes that are not UTF-8 visible, not too long.
QString muestraBase(const QString &base);

// The host's running state for one database: the connection and the
// environment object handed to the component.
class Sesion
{
public:
    // Opens the database. A SQLite file that does not exist is created with
    // the schema (and the demo data when demo is true). A MariaDB server with
    // lower_case_table_names other than 1 is refused. Throws Error with a
    // clear Spanish description on any failure.
    static std::unique_ptr<Sesion> abre(const Opciones &opciones, bool demo);
    ~Sesion();

    QSqlDatabase conexion() const;
    zuvi::Ambiente *ambiente() const;
    Motor motor() const;
    const Opciones &opciones() const;

    // Creates the schema and the host's base rows (message catalogue,
    // numbering); with demo, the demo data too. Idempotent.
    void creaBase(bool demo);
    // True when opening found the database empty and created it (creaBase
    // has run already, with the demo flag given to abre).
    bool creadaAlAbrir() const;

private:
    Sesion();
    struct Datos;
    std::unique_ptr<Datos> d;
};

// Fills the class registry with the host's implementations of the services
// the component creates by name.
void registraClasesAnfitrion();

// Host classes register themselves through a static RegistroClase in their
// own source file; registraClasesAnfitrion() hands them all to the registry.
struct RegistroClase
{
    RegistroClase(const char *nombre, std::function<QObject *()> fabrica);
};

// Handlers of process keys (IniciaProceso). A key with no handler clears the
// veto flag so the caller goes ahead. Handlers register through a static
// RegistroProceso in their own source file.
using ManejadorProceso = std::function<void(zuvi::ArgumentosProceso &)>;
struct RegistroProceso
{
    RegistroProceso(const char *clave, ManejadorProceso manejador);
};
void ponManejadorProceso(const QString &clave, ManejadorProceso manejador); // at run time
ManejadorProceso manejadorProceso(const QString &clave);                    // empty when none

} // namespace zuvi::anfitrion
