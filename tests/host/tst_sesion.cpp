// The session: where --base points, opening or creating the database, its environment.

#include "host/Anfitrion.h"
#include "host/Sql.h"
#include "runtime/Error.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace zuvi;
using namespace zuvi::anfitrion;

namespace {

void abreFalla(const QString &base, const QString &fragmento)
{
    Opciones o;
    o.base = base;
    try {
        Sesion::abre(o, false);
        QFAIL("La base se abrió.");
    } catch (const Error &e) {
        QVERIFY2(e.description().contains(fragmento), qPrintable(e.description()));
    }
}

} // namespace

class TstSesion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leeDestino()
    {
        const char *buenas[][2] = {
            {"mariadb://ana:s3cr%40t@db.local:3307/zuvi", "ana|s3cr@t|db.local|3307|zuvi"},
            {"MariaDB://root@127.0.0.1/prod_1", "root||127.0.0.1|3306|prod_1"}};
        for (const auto &[base, esperado] : buenas) {
            const DestinoBase d = DestinoBase::lee(base);
            const QStringList partes = {d.usuario, d.clave, d.servidor, QString::number(d.puerto),
                                        d.nombre};
            QCOMPARE(partes.join('|'), QString(esperado));
        }
        qputenv("XDG_DATA_HOME", "/tmp/datos"); // no address: a file in the user's data folder
        QCOMPARE(DestinoBase::lee(QString()).ruta, "/tmp/datos/ZuviProduccion/produccion.db");
    }

    void archivoNuevoAmbienteYTraza()
    {
        QTemporaryDir dir;
        Opciones o;
        o.estacion = QStringLiteral("2"); // a station with no row of its own yet
        for (bool demo : {false, true}) {
            o.base = dir.filePath(demo ? "sub/carpeta/demo.db" : "sub/carpeta/vacia.db");
            auto s = Sesion::abre(o, demo);
            QCOMPARE(consulta(s->conexion(), "SELECT COUNT(*) FROM prods")->number(0) > 0, demo);
            QCOMPARE(s->ambiente()->ParametrosEstacion()->number("Almacen"), 1.0); // the default
            ejecuta(s->conexion(), QStringLiteral("DELETE FROM mensajes WHERE numero = 72"));
        }
        // An existing database is opened as it is: nothing is put back.
        o.trazaSql = dir.filePath(QStringLiteral("traza.sql"));
        auto limpia = qScopeGuard([] { ponTraza(QString()); });
        auto s = Sesion::abre(o, true);
        const QStringList sentencias = {
            "SELECT COUNT(*) FROM mensajes WHERE numero = 72",
            "INSERT INTO estaciones (estacion, almacen, lector) VALUES ('2', 3, 1)",
            "UPDATE Op SET ocupado = 1 WHERE Op < 3", "DELETE FROM tabla_que_no_existe"};
        QCOMPARE(consulta(s->conexion(), sentencias.at(0))->number(0), 0.0);
        QCOMPARE(s->ambiente()->EjecutaSQL(sentencias.at(1)).toInt(), 1);
        QCOMPARE(s->ambiente()->EjecutaSQL(sentencias.at(2)).toInt(), 2); // rows affected
        QVERIFY_THROWS_EXCEPTION(Error, s->ambiente()->EjecutaSQL(sentencias.at(3)));
        // The trace holds each statement as it was handed over, the failed one too.
        QFile f(o.trazaSql);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts), sentencias);
        QCOMPARE(s->ambiente()->ParametrosEstacion()->number(QStringLiteral("almacen")), 3.0);
    }

    void baseQueNoAbre_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("fragmento");
        const char *casos[][3] = {
            {"carpeta", "@DIR", "es una carpeta"},
            {"no es base", "@DIR/basura.db", "no es una base de datos SQLite válida"},
            {"bajo un archivo", "@DIR/basura.db/otra.db", "No se puede"},
            {"servidor ausente", "mariadb://root@127.0.0.1:1/zuvi",
             "No se puede conectar con el servidor MariaDB 127.0.0.1:1"},
            {"sin nombre", "mariadb://root@127.0.0.1:1/", "Falta el nombre de la base de datos"}};
        for (const auto &[nombre, base, fragmento] : casos)
            QTest::newRow(nombre) << QString(base) << QString::fromUtf8(fragmento);
        // Malformed: no server, no slashes, bad ports, parameters, a quote in the name.
        for (const char *mala : {"mariadb://", "mariadb:servidor/zuvi", "mariadb://root@h:abc/zuvi",
                                 "mariadb://root@h:70000/zuvi", "mariadb://root@h/zuvi?ssl=1",
                                 "mariadb://root@h/a%60b"})
            QTest::newRow(mala) << QString(mala) << QStringLiteral("\"%1\" no es válida").arg(mala);
    }
    void baseQueNoAbre()
    {
        QFETCH(QString, base);
        QFETCH(QString, fragmento);
        QTemporaryDir dir;
        const QString basura = dir.filePath(QStringLiteral("basura.db")); // any file but a base
        QVERIFY(QFile::copy(QStringLiteral(__FILE__), basura));
        abreFalla(base.replace(QStringLiteral("@DIR"), dir.path()), fragmento);
        QCOMPARE(QFileInfo(basura).size(), QFileInfo(__FILE__).size()); // left as it was
    }

    void mariadbSinMinusculasSeRechaza()
    {
        if (QStandardPaths::findExecutable("mariadbd", {"/usr/sbin", "/usr/bin"}).isEmpty())
            QSKIP("No está instalado el servidor MariaDB.");
        QTemporaryDir dir;
        const QString sh = QStringLiteral(ZUVI_SOURCE_DIR "/scripts/mariadb-pruebas.sh");
        auto para = qScopeGuard([&] { QProcess::execute("bash", {sh, "stop", dir.path()}); });
        QCOMPARE(QProcess::execute("bash", {sh, "start", dir.path(), "--lower-case-table-names=0"}),
                 0);
        QFile url(dir.filePath(QStringLiteral("url")));
        QVERIFY(url.open(QIODevice::ReadOnly));
        abreFalla(url.readAll().trimmed() + "zuvi", "necesita lower_case_table_names = 1");
    }
};

QTEST_GUILESS_MAIN(TstSesion)
#include "tst_sesion.moc"
