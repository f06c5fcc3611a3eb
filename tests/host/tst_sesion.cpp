#include "host/AmbienteAnfitrion.h"
#include "host/Anfitrion.h"
#include "host/Sql.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Error.h"
#include "tests/support/BaseDePrueba.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace zuvi;
using namespace zuvi::anfitrion;

namespace {

// The description of the Error f throws, or a failure text when none.
template <typename F> QString errorDe(F &&f)
{
    try {
        f();
    } catch (const Error &e) {
        return e.description();
    }
    return QStringLiteral("<no hubo error>");
}

QString mariadbd()
{
    for (const char *b : {"mariadbd", "mysqld"}) {
        const QString ruta = QStandardPaths::findExecutable(
            QLatin1String(b), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
        if (!ruta.isEmpty())
            return ruta;
    }
    return QString();
}

} // namespace

class TstSesion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leeDestino_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("mariadb");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<int>("puerto");
        QTest::addColumn<QString>("nombre");

        QTest::newRow("archivo") << "/tmp/x/produccion.db" << false << ""
                                 << ""
                                 << "" << 3306 << "";
        QTest::newRow("relativo") << "datos.db" << false << ""
                                  << ""
                                  << "" << 3306 << "";
        QTest::newRow("completa") << "mariadb://ana:s3cr%40t@db.local:3307/zuvi" << true << "ana"
                                  << "s3cr@t"
                                  << "db.local" << 3307 << "zuvi";
        QTest::newRow("sin puerto") << "MariaDB://root@127.0.0.1/prod_1" << true << "root"
                                    << ""
                                    << "127.0.0.1" << 3306 << "prod_1";
        QTest::newRow("sin usuario") << "mariadb://servidor:3306/zuvi" << true << ""
                                     << ""
                                     << "servidor" << 3306 << "zuvi";
        QTest::newRow("servidor de pruebas") << "mariadb://root@127.0.0.1:34041/" << true << "root"
                                             << ""
                                             << "127.0.0.1" << 34041 << "";
    }

    void leeDestino()
    {
        QFETCH(QString, base);
        QFETCH(bool, mariadb);
        const DestinoBase d = DestinoBase::lee(base);
        QCOMPARE(d.motor == Motor::MariaDB, mariadb);
        if (!mariadb) {
            QCOMPARE(d.ruta, base);
            return;
        }
        QTEST(d.usuario, "usuario");
        QTEST(d.clave, "clave");
        QTEST(d.servidor, "servidor");
        QTEST(d.puerto, "puerto");
        QTEST(d.nombre, "nombre");
    }

    void direccionMala_data()
    {
        QTest::addColumn<QString>("base");
        QTest::newRow("sin servidor") << "mariadb://";
        QTest::newRow("sin barras") << "mariadb:servidor/zuvi";
        QTest::newRow("puerto con letras") << "mariadb://root@h:abc/zuvi";
        QTest::newRow("puerto cero") << "mariadb://root@h:0/zuvi";
        QTest::newRow("puerto grande") << "mariadb://root@h:70000/zuvi";
        QTest::newRow("puerto vacío") << "mariadb://root@h:/zuvi";
        QTest::newRow("dos niveles") << "mariadb://root@h/a/b";
        QTest::newRow("parámetros") << "mariadb://root@h/zuvi?ssl=1";
        QTest::newRow("nombre con guion") << "mariadb://root@h/mi-base";
        QTest::newRow("nombre con comilla") << "mariadb://root@h/a%60b";
    }

    void direccionMala()
    {
        QFETCH(QString, base);
        const QString texto = errorDe([&] { DestinoBase::lee(base); });
        QVERIFY2(texto.contains(QStringLiteral("no es válida")), qPrintable(texto));
        QVERIFY2(texto.contains(base), qPrintable(texto));
    }

    void basePorOmisionEnCarpetaDeDatos()
    {
        QTemporaryDir dir;
        const QByteArray antes = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        const QString esperada = dir.path() + QStringLiteral("/ZuviProduccion/produccion.db");
        QCOMPARE(basePorOmision(), esperada);
        QCOMPARE(DestinoBase::lee(QString()).ruta, esperada);
        qputenv("XDG_DATA_HOME", antes);
    }

    void archivoNuevoSeCreaConEsquema_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::newRow("vacía") << false;
        QTest::newRow("demo") << true;
    }

    void archivoNuevoSeCreaConEsquema()
    {
        QFETCH(bool, demo);
        QTemporaryDir dir;
        Opciones o;
        o.base = dir.filePath(QStringLiteral("sub/carpeta/nueva.db"));
        {
            auto s = Sesion::abre(o, demo);
            QVERIFY(QFile::exists(o.base));
            QCOMPARE(s->motor(), Motor::SQLite);
            QSqlQuery q = ejecuta(s->conexion(), QStringLiteral("SELECT COUNT(*) FROM prods"));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt() > 0, demo);
            ejecuta(s->conexion(), QStringLiteral("DELETE FROM mensajes WHERE numero = 72"));
            ejecuta(s->conexion(), QStringLiteral("DELETE FROM prods"));
        }
        // An existing database is opened as it is: nothing is put back.
        auto s = Sesion::abre(o, true);
        QSqlQuery q = ejecuta(
            s->conexion(), QStringLiteral("SELECT (SELECT COUNT(*) FROM prods), (SELECT COUNT(*) "
                                          "FROM mensajes WHERE numero = 72)"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QCOMPARE(q.value(1).toInt(), 0);
        QCOMPARE(ejecuta(s->conexion(), QStringLiteral("PRAGMA journal_mode")).next(), true);
    }

    void dosSesionesSonIndependientes()
    {
        zuvi::pruebas::BaseDePrueba a(false), b(false);
        QVERIFY(a.conexion().connectionName() != b.conexion().connectionName());
        a.ejecuta(QStringLiteral("INSERT INTO almacen (almacen, nombre) VALUES (7, 'A')"));
        QCOMPARE(b.escalar(QStringLiteral("SELECT COUNT(*) FROM almacen")).toInt(), 0);
    }

    void baseQueNoAbre_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("fragmento");
        QTest::newRow("carpeta") << QStringLiteral("@DIR") << QStringLiteral("es una carpeta");
        QTest::newRow("no es base") << QStringLiteral("@DIR/basura.db")
                                    << QStringLiteral("no es una base de datos SQLite válida");
        QTest::newRow("bajo un archivo")
            << QStringLiteral("@DIR/basura.db/otra.db") << QStringLiteral("No se puede");
        QTest::newRow("servidor ausente") << QStringLiteral("mariadb://root@127.0.0.1:1/zuvi")
                                          << QStringLiteral("No se puede conectar con el servidor "
                                                            "MariaDB 127.0.0.1:1");
        QTest::newRow("sin nombre") << QStringLiteral("mariadb://root@127.0.0.1:1/")
                                    << QStringLiteral("Falta el nombre de la base de datos");
    }

    void baseQueNoAbre()
    {
        QFETCH(QString, base);
        QFETCH(QString, fragmento);
        QTemporaryDir dir;
        QFile basura(dir.filePath(QStringLiteral("basura.db")));
        QVERIFY(basura.open(QIODevice::WriteOnly));
        basura.write(QByteArray(4096, 'x'));
        basura.close();
        Opciones o;
        o.base = QString(base).replace(QStringLiteral("@DIR"), dir.path());
        const QString texto = errorDe([&] { Sesion::abre(o, false); });
        QVERIFY2(texto.contains(fragmento), qPrintable(texto));
        // The garbage file is left as it was.
        QCOMPARE(QFileInfo(basura.fileName()).size(), 4096);
    }

    void mariadbSinMinusculasSeRechaza()
    {
        if (mariadbd().isEmpty())
            QSKIP("No está instalado el servidor MariaDB.");
        QTemporaryDir dir;
        const QString script = QStringLiteral(ZUVI_SOURCE_DIR "/scripts/mariadb-pruebas.sh");
        QProcess arranque;
        arranque.start(QStringLiteral("bash"), {script, QStringLiteral("start"), dir.path(),
                                                QStringLiteral("--lower-case-table-names=0")});
        QVERIFY(arranque.waitForFinished(120000));
        auto para = qScopeGuard([&] {
            QProcess::execute(QStringLiteral("bash"), {script, QStringLiteral("stop"), dir.path()});
        });
        QVERIFY2(arranque.exitCode() == 0, arranque.readAllStandardError().constData());
        QFile url(dir.filePath(QStringLiteral("url")));
        QVERIFY(url.open(QIODevice::ReadOnly));
        Opciones o;
        o.base = QString::fromUtf8(url.readAll()).trimmed() + QStringLiteral("zuvi");
        const QString texto = errorDe([&] { Sesion::abre(o, false); });
        QVERIFY2(texto.contains(QStringLiteral("lower_case_table_names = 0")), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("necesita lower_case_table_names = 1")),
                 qPrintable(texto));
    }

    void fechaEnDatos_data()
    {
        QTest::addColumn<QDateTime>("ahora");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::newRow("origen+1") << QDateTime(QDate(1899, 12, 31), QTime(0, 0)) << 1 << 0;
        QTest::newRow("2024-05-02")
            << QDateTime(QDate(2024, 5, 2), QTime(13, 45, 10)) << 45414 << 49510;
        QTest::newRow("bisiesto") << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)) << 45351
                                  << 86399;
        QTest::newRow("antes del origen")
            << QDateTime(QDate(1899, 12, 1), QTime(0, 0, 1)) << -29 << 1;
    }

    void fechaEnDatos()
    {
        QFETCH(QDateTime, ahora);
        QFETCH(int, a);
        QFETCH(int, b);
        zuvi::pruebas::BaseDePrueba base(false);
        auto *ambiente = qobject_cast<AmbienteAnfitrion *>(base.ambiente());
        QVERIFY(ambiente);
        ambiente->ponAhora(ahora);
        QCOMPARE(ambiente->DatoFechaA(), a);
        QCOMPARE(ambiente->DatoFechaB(), b);
        QCOMPARE(fechaDeDatos(a, b), ahora.date());
        // Seconds outside one day carry whole days.
        QCOMPARE(fechaDeDatos(a, b + 86400), ahora.date().addDays(1));
        QCOMPARE(fechaDeDatos(a, -1), ahora.date().addDays(-1));
    }

    void ambienteDeLaSesion()
    {
        QTemporaryDir dir;
        Opciones o;
        o.base = dir.filePath(QStringLiteral("a.db"));
        o.usuario = QStringLiteral("MARTA");
        o.estacion = QStringLiteral("2");
        auto s = Sesion::abre(o, true);
        Ambiente *amb = s->ambiente();
        QCOMPARE(amb->UsuarioActual(), QStringLiteral("MARTA"));
        QCOMPARE(amb->Conexion().connectionName(), s->conexion().connectionName());
        QCOMPARE(amb->RutaAplicacion(),
                 QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
        QVERIFY(!amb->RutaAplicacion().endsWith(QLatin1Char('/')));
        QCOMPARE(amb->ContenedorRutas(), nullptr);
        QCOMPARE(amb->DatoDocumento().toString(), QStringLiteral("2"));

        // Station 2 has no row yet: the default station's settings.
        RecordsetPtr p = amb->ParametrosEstacion();
        QVERIFY(!p->atEnd());
        QCOMPARE(p->number(QStringLiteral("Almacen")), 1.0);
        QCOMPARE(p->number(QStringLiteral("Lector")), 0.0);
        amb->EjecutaSQL(QStringLiteral(
            "INSERT INTO estaciones (estacion, almacen, lector) VALUES ('2', 3, 1)"));
        p = amb->ParametrosEstacion();
        QCOMPARE(p->number(QStringLiteral("almacen")), 3.0);
        QCOMPARE(p->number(QStringLiteral("lector")), 1.0);
        // With no station rows at all it still names a warehouse.
        amb->EjecutaSQL(QStringLiteral("DELETE FROM estaciones"));
        p = amb->ParametrosEstacion();
        QCOMPARE(p->rowCount(), 1);
        QCOMPARE(p->number(QStringLiteral("Almacen")), 1.0);

        QCOMPARE(amb->EjecutaSQL(QStringLiteral("UPDATE op SET ocupado = 1 WHERE op < 3")).toInt(),
                 2);
        QVERIFY_THROWS_EXCEPTION(Error, amb->EjecutaSQL(QStringLiteral("UPDATE nada SET x = 1")));
    }

    void trazaRecibeCadaSentencia()
    {
        QTemporaryDir dir;
        Opciones o;
        o.base = dir.filePath(QStringLiteral("t.db"));
        o.trazaSql = dir.filePath(QStringLiteral("traza.sql"));
        auto limpia = qScopeGuard([] { ponTraza(QString()); });
        auto s = Sesion::abre(o, true);
        QCOMPARE(archivoTraza(), o.trazaSql);
        QFile f(o.trazaSql);
        QVERIFY(f.open(QIODevice::ReadOnly));
        f.readAll(); // what creating the database ran

        const QStringList sentencias = {
            QStringLiteral("UPDATE Op SET ocupado = 0 WHERE Op = 1"),
            QStringLiteral("DELETE FROM oppart WHERE id_entrada = 99"),
            QStringLiteral("UPDATE turnos SET comida = '12:00'  WHERE turno = 'MATUTINO'"),
            QStringLiteral("DELETE FROM tabla_que_no_existe WHERE a = 1"),
        };
        for (const QString &sql : sentencias)
            try {
                s->ambiente()->EjecutaSQL(sql);
            } catch (const Error &) {
            }
        const QStringList lineas =
            QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lineas, sentencias);
    }

    void registroDeProcesos()
    {
        int llamadas = 0;
        ponManejadorProceso(QStringLiteral("PRUEBA01"),
                            [&](ArgumentosProceso &a) { ++llamadas, a.numero = 7; });
        ManejadorProceso m = manejadorProceso(QStringLiteral("PRUEBA01"));
        QVERIFY(m);
        ArgumentosProceso a;
        m(a);
        QCOMPARE(a.numero, 7);
        QCOMPARE(llamadas, 1);
        QVERIFY(!manejadorProceso(QStringLiteral("prueba01"))); // keys are exact
        ponManejadorProceso(QStringLiteral("PRUEBA01"), {});
        QVERIFY(!manejadorProceso(QStringLiteral("PRUEBA01")));
    }

    void registroDeClases()
    {
        ClassRegistry::instance().clear();
        zuvi::pruebas::preparaRegistro();
        for (const char *clase : {"AccesoDatos", "ConstructorSql", "ControlProcesos"})
            QVERIFY2(ClassRegistry::instance().contains(QLatin1String(clase)), clase);
    }
};

QTEST_GUILESS_MAIN(TstSesion)
#include "tst_sesion.moc"
