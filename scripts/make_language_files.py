#!/usr/bin/env python3
"""Writes the language files shipped with the configurator, src/app/LANGUAGE/<language>.lng, and their
48 x 48 flag pictures <language>.bmp with DefaultFlag.bmp.

Every non-blank entry of the English table (src/core/localisation/english_texts.cpp) gets its translation
in each language; an English text without one stops the script with its index, so that a new window's
texts are never shipped half translated. Run from the repository root:

    python3 scripts/make_language_files.py
"""
import pathlib
import re
import struct
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
ENGLISH = ROOT / "src/core/localisation/english_texts.cpp"
OUT = ROOT / "src/app/LANGUAGE"
LANGUAGES = ["Italiano", "Deutsch", "Français", "Español"]

# English text -> (Italiano, Deutsch, Français, Español)
T = {
    # Main step window
    "Begin": ("Inizio", "Start", "Début", "Inicio"),
    "None Configuration Opened ": ("Nessuna configurazione aperta", "Keine Konfiguration geöffnet",
                                   "Aucune configuration ouverte", "Ninguna configuración abierta"),
    "Use Step1 to open or create new configuration": (
        "Usare il Passo 1 per aprire o creare una configurazione",
        "Mit Schritt 1 eine Konfiguration öffnen oder anlegen",
        "Utilisez l'étape 1 pour ouvrir ou créer une configuration",
        "Use el paso 1 para abrir o crear una configuración"),
    "Opened Configuration of the Converter : ": (
        "Configurazione aperta del convertitore: ", "Geöffnete Konfiguration des Konverters: ",
        "Configuration ouverte du convertisseur : ", "Configuración abierta del convertidor: "),
    "Information": ("Informazioni", "Information", "Informations", "Información"),
    "Options": ("Opzioni", "Optionen", "Options", "Opciones"),
    "Close Configurator": ("Chiudi il configuratore", "Konfigurator schließen", "Fermer le configurateur",
                           "Cerrar el configurador"),
    "New Configuration": ("Nuova configurazione", "Neue Konfiguration", "Nouvelle configuration",
                          "Nueva configuración"),
    "Open Configuration": ("Apri configurazione", "Konfiguration öffnen", "Ouvrir une configuration",
                           "Abrir configuración"),
    "Update Device UDP": ("Aggiorna dispositivo UDP", "Gerät aktualisieren UDP", "Mise à jour UDP",
                          "Actualizar equipo UDP"),
    "Error! Project not Valid": ("Errore! Progetto non valido", "Fehler! Projekt ungültig",
                                 "Erreur ! Projet non valide", "¡Error! Proyecto no válido"),
    "New Version Available. Click Here for more Details": (
        "Nuova versione disponibile: clicca qui",
        "Neue Version verfügbar. Hier klicken für Details",
        "Nouvelle version disponible : cliquez ici",
        "Nueva versión disponible: haga clic aquí"),
    "Set Communication": ("Comunicazione", "Kommunikation", "Communication", "Comunicación"),
    "MQTT Set Topic": ("Topic MQTT", "MQTT-Topics", "Topics MQTT", "Topics MQTT"),
    "Create a new configuration for the device": (
        "Crea una nuova configurazione per il dispositivo", "Eine neue Konfiguration für das Gerät anlegen",
        "Créer une nouvelle configuration pour l'appareil", "Crear una nueva configuración para el equipo"),
    "Open an exists configuration": ("Apri una configurazione esistente", "Eine vorhandene Konfiguration öffnen",
                                     "Ouvrir une configuration existante", "Abrir una configuración existente"),
    "Set the main parameters of Protocols": (
        "Imposta i parametri principali dei protocolli", "Die Hauptparameter der Protokolle einstellen",
        "Régler les paramètres principaux des protocoles", "Ajustar los parámetros principales de los protocolos"),
    "Set the Topics for MQTT": ("Imposta i topic MQTT", "Die MQTT-Topics festlegen", "Définir les topics MQTT",
                                "Definir los topics MQTT"),
    "Update the actual Firmware and/or Configuration in the device": (
        "Aggiorna il firmware e/o la configurazione del dispositivo",
        "Firmware und/oder Konfiguration im Gerät aktualisieren",
        "Mettre à jour le firmware et/ou la configuration de l'appareil",
        "Actualizar el firmware y/o la configuración del equipo"),
    "Receive Frames": ("Frame ricevuti", "Empfangsframes", "Trames reçues", "Tramas recibidas"),
    "Send Frames": ("Frame inviati", "Sendeframes", "Trames émises", "Tramas enviadas"),
    "Set the NMEA 2000 Receive Frames Rules": (
        "Imposta le regole dei frame NMEA 2000 ricevuti", "Regeln für empfangene NMEA-2000-Frames festlegen",
        "Définir les règles des trames NMEA 2000 reçues", "Definir las reglas de las tramas NMEA 2000 recibidas"),
    "Set the NMEA 2000 Send Frames Rules": (
        "Imposta le regole dei frame NMEA 2000 inviati", "Regeln für gesendete NMEA-2000-Frames festlegen",
        "Définir les règles des trames NMEA 2000 émises", "Definir las reglas de las tramas NMEA 2000 enviadas"),
    # New and Open Configuration dialogs
    "Create New Configuration": ("Crea nuova configurazione", "Neue Konfiguration anlegen",
                                 "Créer une configuration", "Crear nueva configuración"),
    "Name of the new Configuration": ("Nome della nuova configurazione", "Name der neuen Konfiguration",
                                      "Nom de la nouvelle configuration", "Nombre de la nueva configuración"),
    "OK": ("OK", "OK", "OK", "Aceptar"),
    "Cancel": ("Annulla", "Abbrechen", "Annuler", "Cancelar"),
    "Error! Name project is not valid": ("Errore! Il nome del progetto non è valido",
                                         "Fehler! Der Projektname ist ungültig",
                                         "Erreur ! Le nom du projet n'est pas valide",
                                         "¡Error! El nombre del proyecto no es válido"),
    "Error! Name project is not valid because directory already exists": (
        "Errore! Il nome del progetto non è valido perché la cartella esiste già",
        "Fehler! Der Projektname ist ungültig, weil der Ordner bereits existiert",
        "Erreur ! Le nom du projet n'est pas valide car le dossier existe déjà",
        "¡Error! El nombre del proyecto no es válido porque la carpeta ya existe"),
    "Error! Name Project is not valid": ("Errore! Il nome del progetto non è valido",
                                         "Fehler! Der Projektname ist ungültig",
                                         "Erreur ! Le nom du projet n'est pas valide",
                                         "¡Error! El nombre del proyecto no es válido"),
    "Insert here the name of new configuration": (
        "Inserire qui il nome della nuova configurazione", "Hier den Namen der neuen Konfiguration eingeben",
        "Saisissez ici le nom de la nouvelle configuration", "Introduzca aquí el nombre de la nueva configuración"),
    "Confirm the Name of new Configuration": (
        "Conferma il nome della nuova configurazione", "Den Namen der neuen Konfiguration bestätigen",
        "Confirmer le nom de la nouvelle configuration", "Confirmar el nombre de la nueva configuración"),
    "Cancel the New Configuration": ("Annulla la nuova configurazione", "Neue Konfiguration abbrechen",
                                     "Annuler la nouvelle configuration", "Cancelar la nueva configuración"),
    "Open an Existing Configuration": ("Apri una configurazione esistente", "Vorhandene Konfiguration öffnen",
                                       "Ouvrir une configuration existante", "Abrir una configuración existente"),
    "List of Avaliable Configurations": ("Configurazioni disponibili", "Verfügbare Konfigurationen",
                                         "Configurations disponibles", "Configuraciones disponibles"),
    "Select from this list the configuration to open": (
        "Selezionare da questo elenco la configurazione da aprire",
        "In dieser Liste die zu öffnende Konfiguration wählen",
        "Choisissez dans cette liste la configuration à ouvrir",
        "Seleccione en esta lista la configuración que desea abrir"),
    "Open the Selected Configuration": ("Apri la configurazione selezionata", "Die gewählte Konfiguration öffnen",
                                        "Ouvrir la configuration sélectionnée", "Abrir la configuración seleccionada"),
    "Cancel open of Configuration": ("Annulla l'apertura della configurazione", "Öffnen der Konfiguration abbrechen",
                                     "Annuler l'ouverture de la configuration", "Cancelar la apertura de la configuración"),
    # Options dialog
    "Software Options": ("Opzioni del software", "Software-Optionen", "Options du logiciel", "Opciones del software"),
    "Language": ("Lingua", "Sprache", "Langue", "Idioma"),
    "Connection Options": ("Opzioni di connessione", "Verbindung", "Connexion", "Conexión"),
    "Selected Language : ": ("Lingua selezionata: ", "Gewählte Sprache: ", "Langue choisie : ",
                             "Idioma seleccionado: "),
    "Page ": ("Pagina ", "Seite ", "Page ", "Página "),
    " / ": (" / ", " / ", " / ", " / "),
    "Previous": ("Precedente", "Zurück", "Précédent", "Anterior"),
    "Next": ("Successiva", "Weiter", "Suivant", "Siguiente"),
    "Enable Internet Connection": ("Abilita la connessione a Internet", "Internetverbindung erlauben",
                                   "Autoriser la connexion à Internet", "Permitir la conexión a Internet"),
    "Check Software Update at Start of Program": (
        "Cerca aggiornamenti del software all'avvio", "Beim Programmstart nach Updates suchen",
        "Rechercher les mises à jour au démarrage", "Buscar actualizaciones al iniciar el programa"),
    "Check Available Update": ("Cerca aggiornamenti", "Nach Updates suchen", "Rechercher une mise à jour",
                               "Buscar actualizaciones"),
    "No Update Available": ("Nessun aggiornamento disponibile", "Kein Update verfügbar",
                            "Aucune mise à jour disponible", "No hay actualizaciones disponibles"),
    "Do you want to change the Language from ": ("Vuoi cambiare la lingua da ", "Möchten Sie die Sprache von ",
                                                 "Voulez-vous changer la langue de ", "¿Desea cambiar el idioma de "),
    " to ": (" a ", " auf ", " en ", " a "),
    "?": ("?", " umstellen?", " ?", "?"),
    "Software Settings": ("Impostazioni", "Einstellungen", "Paramètres", "Ajustes"),
    "Jump into next field in the tables by pressing the Enter Key": (
        "Passa al campo successivo delle tabelle con il tasto Invio",
        "Mit der Eingabetaste zum nächsten Tabellenfeld springen",
        "Passer au champ suivant des tableaux avec la touche Entrée",
        "Pasar al siguiente campo de las tablas con la tecla Intro"),
    "Enable Auto Size of Table Columns by Double Click": (
        "Adatta la larghezza delle colonne con un doppio clic",
        "Spaltenbreite per Doppelklick automatisch anpassen",
        "Ajuster la largeur des colonnes par double-clic",
        "Ajustar el ancho de las columnas con doble clic"),
    # Communication parameter editor
    "Set Communication Setting": ("Impostazioni di comunicazione", "Kommunikationseinstellungen",
                                  "Paramètres de communication", "Ajustes de comunicación"),
    "Confirm and Save the current configuration": (
        "Conferma e salva la configurazione corrente", "Aktuelle Konfiguration bestätigen und speichern",
        "Confirmer et enregistrer la configuration actuelle", "Confirmar y guardar la configuración actual"),
    "Exit and Discard the current configuration": (
        "Esci e scarta la configurazione corrente", "Beenden und aktuelle Konfiguration verwerfen",
        "Quitter et abandonner la configuration actuelle", "Salir y descartar la configuración actual"),
    "MQTT": ("MQTT", "MQTT", "MQTT", "MQTT"),
    "Server URL": ("URL del server", "Server-URL", "URL du serveur", "URL del servidor"),
    "Insert the URL or IP Address of MQTT server": (
        "Inserire l'URL o l'indirizzo IP del server MQTT", "URL oder IP-Adresse des MQTT-Servers eingeben",
        "Saisir l'URL ou l'adresse IP du serveur MQTT", "Introducir la URL o la dirección IP del servidor MQTT"),
    "Server Port": ("Porta del server", "Server-Port", "Port du serveur", "Puerto del servidor"),
    "Insert the Port of MQTT server (default 1883, default with TLS 883)": (
        "Inserire la porta del server MQTT (predefinita 1883, con TLS 883)",
        "Port des MQTT-Servers eingeben (Standard 1883, mit TLS 883)",
        "Saisir le port du serveur MQTT (par défaut 1883, avec TLS 883)",
        "Introducir el puerto del servidor MQTT (por defecto 1883, con TLS 883)"),
    "Client ID": ("ID client", "Client-ID", "ID client", "ID de cliente"),
    "Insert the Client ID of MQTT server": ("Inserire l'ID client per il server MQTT",
                                            "Client-ID für den MQTT-Server eingeben",
                                            "Saisir l'ID client pour le serveur MQTT",
                                            "Introducir el ID de cliente para el servidor MQTT"),
    "Keep Alive (seconds)": ("Keep alive (secondi)", "Keep-Alive (Sekunden)", "Keep-alive (secondes)",
                             "Keep alive (segundos)"),
    "Insert the Keep Alive of MQTT server, 0 to disable it (from 0 to 65535)": (
        "Inserire il keep alive del server MQTT, 0 per disattivarlo (da 0 a 65535)",
        "Keep-Alive des MQTT-Servers eingeben, 0 schaltet ihn ab (0 bis 65535)",
        "Saisir le keep-alive du serveur MQTT, 0 pour le désactiver (de 0 à 65535)",
        "Introducir el keep alive del servidor MQTT, 0 para desactivarlo (de 0 a 65535)"),
    "Clean Session": ("Clean session", "Clean Session", "Clean session", "Clean session"),
    "Select if Clean the data when reconnect": (
        "Selezionare se cancellare i dati alla riconnessione", "Wählen, ob die Daten beim Wiederverbinden gelöscht werden",
        "Choisir si les données sont effacées à la reconnexion", "Seleccionar si se borran los datos al reconectar"),
    "Will Flag": ("Will flag", "Will-Flag", "Indicateur Will", "Indicador Will"),
    "Select if MQTT use the Will": ("Selezionare se MQTT usa il Will", "Wählen, ob MQTT den Will verwendet",
                                    "Choisir si MQTT utilise le Will", "Seleccionar si MQTT usa el Will"),
    "Topic Name Will": ("Topic del Will", "Will-Topic", "Topic du Will", "Topic del Will"),
    "Insert the Topic Name of Will": ("Inserire il topic del Will", "Topic des Will eingeben",
                                      "Saisir le topic du Will", "Introducir el topic del Will"),
    "Message Will": ("Messaggio del Will", "Will-Nachricht", "Message du Will", "Mensaje del Will"),
    "Insert the Message of Will": ("Inserire il messaggio del Will", "Nachricht des Will eingeben",
                                   "Saisir le message du Will", "Introducir el mensaje del Will"),
    "Retained Will": ("Will retained", "Will retained", "Will retenu", "Will retenido"),
    "Select if Will use the Retained": ("Selezionare se il Will è retained", "Wählen, ob der Will retained ist",
                                        "Choisir si le Will est retenu", "Seleccionar si el Will es retenido"),
    "QoS Will": ("QoS del Will", "Will-QoS", "QoS du Will", "QoS del Will"),
    "Select the Quality of Service value (0 or 1 or 2)": (
        "Selezionare il valore di Quality of Service (0, 1 o 2)", "Quality-of-Service-Wert wählen (0, 1 oder 2)",
        "Choisir la valeur de qualité de service (0, 1 ou 2)", "Seleccionar el valor de calidad de servicio (0, 1 o 2)"),
    "Username": ("Nome utente", "Benutzername", "Nom d'utilisateur", "Usuario"),
    "Insert the Username for MQTT": ("Inserire il nome utente per MQTT", "Benutzernamen für MQTT eingeben",
                                     "Saisir le nom d'utilisateur MQTT", "Introducir el usuario de MQTT"),
    "Password": ("Password", "Passwort", "Mot de passe", "Contraseña"),
    "Insert the Password for MQTT": ("Inserire la password per MQTT", "Passwort für MQTT eingeben",
                                     "Saisir le mot de passe MQTT", "Introducir la contraseña de MQTT"),
    "Send Time (seconds)": ("Tempo di invio (secondi)", "Sendezeit (Sekunden)", "Période d'envoi (secondes)",
                            "Tiempo de envío (s)"),
    "Insert the Send Time for the Asynchronous Mode, Expressed in Seconds": (
        "Inserire il tempo di invio per la modalità asincrona, in secondi",
        "Sendezeit für den asynchronen Modus in Sekunden eingeben",
        "Saisir la période d'envoi du mode asynchrone, en secondes",
        "Introducir el tiempo de envío del modo asíncrono, en segundos"),
    "Ethernet": ("Ethernet", "Ethernet", "Ethernet", "Ethernet"),
    "IP Address": ("Indirizzo IP", "IP-Adresse", "Adresse IP", "Dirección IP"),
    "SubNet Mask": ("Subnet mask", "Subnetzmaske", "Masque de sous-réseau", "Máscara de subred"),
    "Gateway": ("Gateway", "Gateway", "Passerelle", "Puerta de enlace"),
    "Enable/disable the Default Gateway": ("Abilita/disabilita il gateway predefinito",
                                           "Standard-Gateway ein-/ausschalten",
                                           "Activer/désactiver la passerelle par défaut",
                                           "Activar/desactivar la puerta de enlace predeterminada"),
    "DNS": ("DNS", "DNS", "DNS", "DNS"),
    "Enable/disable the Domain Name System": ("Abilita/disabilita il DNS", "DNS ein-/ausschalten",
                                              "Activer/désactiver le DNS", "Activar/desactivar el DNS"),
    "Wi-Fi": ("Wi-Fi", "WLAN", "Wi-Fi", "Wi-Fi"),
    "Type": ("Tipo", "Typ", "Type", "Tipo"),
    "Access Point": ("Access point", "Access Point", "Point d'accès", "Punto de acceso"),
    "Client Mode": ("Modalità client", "Client-Modus", "Mode client", "Modo cliente"),
    "WiFi Direct": ("WiFi Direct", "WiFi Direct", "WiFi Direct", "WiFi Direct"),
    "Obtain an IP Address automatically": ("Ottieni automaticamente un indirizzo IP",
                                           "IP-Adresse automatisch beziehen",
                                           "Obtenir une adresse IP automatiquement",
                                           "Obtener una dirección IP automáticamente"),
    "Select if Obtain an IP Address from DHCP server": (
        "Selezionare per ottenere l'indirizzo IP dal server DHCP", "Wählen, um die IP-Adresse vom DHCP-Server zu beziehen",
        "Choisir pour obtenir l'adresse IP du serveur DHCP", "Seleccionar para obtener la dirección IP del servidor DHCP"),
    "Port": ("Porta", "Port", "Port", "Puerto"),
    "Enable WPS": ("Abilita WPS", "WPS aktivieren", "Activer WPS", "Activar WPS"),
    "Enable/disable the Wi-Fi Protected Setup": ("Abilita/disabilita il Wi-Fi Protected Setup",
                                                 "Wi-Fi Protected Setup ein-/ausschalten",
                                                 "Activer/désactiver le Wi-Fi Protected Setup",
                                                 "Activar/desactivar el Wi-Fi Protected Setup"),
    "SSID": ("SSID", "SSID", "SSID", "SSID"),
    "Insert the Service Set Identifier": ("Inserire il Service Set Identifier (SSID)", "SSID eingeben",
                                          "Saisir l'identifiant de réseau (SSID)", "Introducir el identificador de red (SSID)"),
    "Insert the Password": ("Inserire la password", "Passwort eingeben", "Saisir le mot de passe",
                            "Introducir la contraseña"),
    "Secure Type": ("Tipo di sicurezza", "Sicherheitstyp", "Type de sécurité", "Tipo de seguridad"),
    "Select the type of Secure for the Wi-Fi": ("Selezionare il tipo di sicurezza del Wi-Fi",
                                                "Sicherheitstyp des WLAN wählen",
                                                "Choisir le type de sécurité du Wi-Fi",
                                                "Seleccionar el tipo de seguridad del Wi-Fi"),
    "Unsecured": ("Non protetto", "Ungesichert", "Non sécurisé", "Sin seguridad"),
    "WPA": ("WPA", "WPA", "WPA", "WPA"),
    "WPA2": ("WPA2", "WPA2", "WPA2", "WPA2"),
    "WEP": ("WEP", "WEP", "WEP", "WEP"),
    "Enable DHCP": ("Abilita DHCP", "DHCP aktivieren", "Activer DHCP", "Activar DHCP"),
    "Enable/disable the DHCP Server": ("Abilita/disabilita il server DHCP", "DHCP-Server ein-/ausschalten",
                                       "Activer/désactiver le serveur DHCP", "Activar/desactivar el servidor DHCP"),
    "DHCP First IP Address": ("Primo indirizzo IP DHCP", "Erste DHCP-IP-Adresse", "Première adresse IP DHCP",
                              "Primera dirección IP DHCP"),
    "DHCP SubNet Mask": ("Subnet mask DHCP", "DHCP-Subnetzmaske", "Masque DHCP",
                         "Máscara de subred DHCP"),
    "Lease Time (seconds)": ("Durata del lease (secondi)", "Lease-Dauer (Sekunden)", "Durée du bail (secondes)",
                             "Concesión (segundos)"),
    "Insert the lease Time for DHCP": ("Inserire la durata del lease DHCP", "Lease-Dauer für DHCP eingeben",
                                       "Saisir la durée du bail DHCP", "Introducir el tiempo de concesión DHCP"),
    "Name": ("Nome", "Name", "Nom", "Nombre"),
    "Insert the Name of device for DHCP": ("Inserire il nome del dispositivo per il DHCP",
                                           "Gerätenamen für DHCP eingeben",
                                           "Saisir le nom de l'appareil pour le DHCP",
                                           "Introducir el nombre del equipo para el DHCP"),
    "Max Client": ("Client massimi", "Max. Clients", "Clients max.", "Clientes máx."),
    "Select the Number of Connection admitted": ("Selezionare il numero di connessioni ammesse",
                                                 "Anzahl der zulässigen Verbindungen wählen",
                                                 "Choisir le nombre de connexions admises",
                                                 "Seleccionar el número de conexiones admitidas"),
    "Channel": ("Canale", "Kanal", "Canal", "Canal"),
    "Select the Wi-Fi Channel": ("Selezionare il canale Wi-Fi", "WLAN-Kanal wählen", "Choisir le canal Wi-Fi",
                                 "Seleccionar el canal Wi-Fi"),
    "Auto Search": ("Ricerca automatica", "Automatisch suchen", "Recherche automatique", "Búsqueda automática"),
    "TLS (Transport Layer Security)": ("TLS (Transport Layer Security)",) * 4,
    "Enable TLS": ("Abilita TLS", "TLS aktivieren", "Activer TLS", "Activar TLS"),
    "Enable/disable the Transport Layer Security": ("Abilita/disabilita il TLS", "TLS ein-/ausschalten",
                                                    "Activer/désactiver le TLS", "Activar/desactivar el TLS"),
    "Server Authentication": ("Autenticazione del server", "Server-Authentifizierung",
                              "Authentification du serveur", "Autenticación del servidor"),
    "Enable/disable the Server Authentication": ("Abilita/disabilita l'autenticazione del server",
                                                 "Server-Authentifizierung ein-/ausschalten",
                                                 "Activer/désactiver l'authentification du serveur",
                                                 "Activar/desactivar la autenticación del servidor"),
    "Server Certificate": ("Certificato del server", "Server-Zertifikat", "Certificat du serveur",
                           "Certificado del servidor"),
    "Insert the Certificate for the Server": ("Inserire il certificato del server", "Zertifikat des Servers eingeben",
                                              "Saisir le certificat du serveur", "Introducir el certificado del servidor"),
    "Client Authentication": ("Autenticazione del client", "Client-Authentifizierung",
                              "Authentification du client", "Autenticación del cliente"),
    "Enable/disable the Client Authentication": ("Abilita/disabilita l'autenticazione del client",
                                                 "Client-Authentifizierung ein-/ausschalten",
                                                 "Activer/désactiver l'authentification du client",
                                                 "Activar/desactivar la autenticación del cliente"),
    "Client Certificate": ("Certificato del client", "Client-Zertifikat", "Certificat du client",
                           "Certificado del cliente"),
    "Insert the Certificate for the Client": ("Inserire il certificato del client", "Zertifikat des Clients eingeben",
                                              "Saisir le certificat du client", "Introducir el certificado del cliente"),
    "Client Key": ("Chiave del client", "Client-Schlüssel", "Clé du client", "Clave del cliente"),
    "Insert the Key for the Client Certificate": ("Inserire la chiave del certificato client",
                                                  "Schlüssel zum Client-Zertifikat eingeben",
                                                  "Saisir la clé du certificat client",
                                                  "Introducir la clave del certificado de cliente"),
    "Client Key Password": ("Password della chiave client", "Client-Schlüsselpasswort",
                            "Mot de passe clé client", "Contraseña clave cliente"),
    "Insert the Pasword for the Client Certificate": ("Inserire la password del certificato client",
                                                      "Passwort des Client-Zertifikats eingeben",
                                                      "Saisir le mot de passe du certificat client",
                                                      "Introducir la contraseña del certificado de cliente"),
    "NTP (Network Time Protocol)": ("NTP (Network Time Protocol)",) * 4,
    "Insert the URL or IP Address of NTP server": ("Inserire l'URL o l'indirizzo IP del server NTP",
                                                   "URL oder IP-Adresse des NTP-Servers eingeben",
                                                   "Saisir l'URL ou l'adresse IP du serveur NTP",
                                                   "Introducir la URL o la dirección IP del servidor NTP"),
    "Poll Time (seconds)": ("Intervallo (secondi)", "Abfrageintervall (Sekunden)",
                            "Période (secondes)", "Intervalo consulta (s)"),
    "Insert the Poll Time": ("Inserire l'intervallo di interrogazione", "Abfrageintervall eingeben",
                             "Saisir la période d'interrogation", "Introducir el intervalo de consulta"),
    "Error NTP!! Poll Time must be between 0 and 10000000 seconds": (
        "Errore NTP!! L'intervallo di interrogazione deve essere tra 0 e 10000000 secondi",
        "Fehler NTP!! Das Abfrageintervall muss zwischen 0 und 10000000 Sekunden liegen",
        "Erreur NTP !! La période d'interrogation doit être comprise entre 0 et 10000000 secondes",
        "¡¡Error NTP!! El intervalo de consulta debe estar entre 0 y 10000000 segundos"),
    "NMEA 2000": ("NMEA 2000",) * 4,
    "Baudrate": ("Velocità", "Baudrate", "Débit", "Velocidad"),
    "Select the Baudrate of NMEA 2000, usually 250K": (
        "Selezionare la velocità NMEA 2000, di solito 250K", "Baudrate des NMEA 2000 wählen, meist 250K",
        "Choisir le débit NMEA 2000, en général 250K", "Seleccionar la velocidad NMEA 2000, normalmente 250K"),
    "TimeOut Data (s)": ("Timeout dati (s)", "Daten-Timeout (s)", "Timeout données (s)", "Timeout datos (s)"),
    "Insert the TimeOut for the Receiving NMEA 2000 Frames Expressed in Seconds, between 0 and 100000": (
        "Inserire il timeout dei frame NMEA 2000 ricevuti, in secondi, tra 0 e 100000",
        "Timeout für empfangene NMEA-2000-Frames in Sekunden eingeben, zwischen 0 und 100000",
        "Saisir le timeout des trames NMEA 2000 reçues, en secondes, entre 0 et 100000",
        "Introducir el timeout de las tramas NMEA 2000 recibidas, en segundos, entre 0 y 100000"),
    "Enable Peer to Peer": ("Abilita peer to peer", "Peer-to-Peer aktivieren", "Activer le pair à pair",
                            "Activar punto a punto"),
    "Enable/Disable the Possibility to Forgot the Source Addres of the Receiving PGN Frames, Use this Function with only one Device in Network": (
        "Abilita/disabilita l'esclusione dell'indirizzo sorgente dei frame PGN ricevuti; usare solo con un unico dispositivo in rete",
        "Quelladresse empfangener PGN-Frames ignorieren ein-/ausschalten; nur mit einem einzigen Gerät im Netz verwenden",
        "Activer/désactiver l'oubli de l'adresse source des trames PGN reçues ; à n'utiliser qu'avec un seul appareil sur le réseau",
        "Activar/desactivar ignorar la dirección de origen de las tramas PGN recibidas; usar solo con un único equipo en la red"),
    "Error NMEA 2000!! TimeOut must be between 0 and 100000s": (
        "Errore NMEA 2000!! Il timeout deve essere tra 0 e 100000 s",
        "Fehler NMEA 2000!! Der Timeout muss zwischen 0 und 100000 s liegen",
        "Erreur NMEA 2000 !! Le timeout doit être compris entre 0 et 100000 s",
        "¡¡Error NMEA 2000!! El timeout debe estar entre 0 y 100000 s"),
    # Table editors
    "Set MQTT Topics": ("Topic MQTT", "MQTT-Topics", "Topics MQTT", "Topics MQTT"),
    "Delete Row": ("Elimina riga", "Zeile löschen", "Supprimer", "Eliminar fila"),
    "Insert Row": ("Inserisci riga", "Zeile einfügen", "Insérer", "Insertar fila"),
    "Copy Row": ("Copia riga", "Zeile kopieren", "Copier la ligne", "Copiar fila"),
    "Paste Row": ("Incolla riga", "Einsetzen", "Coller la ligne", "Pegar fila"),
    "Confirm and save the MQTT Set Topics List": ("Conferma e salva l'elenco dei topic MQTT",
                                                  "MQTT-Topic-Liste bestätigen und speichern",
                                                  "Confirmer et enregistrer la liste des topics MQTT",
                                                  "Confirmar y guardar la lista de topics MQTT"),
    "Exit without save the MQTT Set Topics List": ("Esci senza salvare l'elenco dei topic MQTT",
                                                   "Beenden, ohne die MQTT-Topic-Liste zu speichern",
                                                   "Quitter sans enregistrer la liste des topics MQTT",
                                                   "Salir sin guardar la lista de topics MQTT"),
    "Delete the Selected Row in the table": ("Elimina la riga selezionata della tabella",
                                             "Die gewählte Tabellenzeile löschen",
                                             "Supprimer la ligne sélectionnée du tableau",
                                             "Eliminar la fila seleccionada de la tabla"),
    "Insert a Row in the Table": ("Inserisci una riga nella tabella", "Eine Zeile in die Tabelle einfügen",
                                  "Insérer une ligne dans le tableau", "Insertar una fila en la tabla"),
    "Copy all Fields of the Selected Row": ("Copia tutti i campi della riga selezionata",
                                            "Alle Felder der gewählten Zeile kopieren",
                                            "Copier tous les champs de la ligne sélectionnée",
                                            "Copiar todos los campos de la fila seleccionada"),
    "Paste the Copied Fields in the Selected Row": ("Incolla i campi copiati nella riga selezionata",
                                                    "Die kopierten Felder in die gewählte Zeile einsetzen",
                                                    "Coller les champs copiés dans la ligne sélectionnée",
                                                    "Pegar los campos copiados en la fila seleccionada"),
    "N": ("N", "Nr.", "N°", "N.º"),
    "Topic": ("Topic", "Topic", "Topic", "Topic"),
    "Retained": ("Retained", "Retained", "Retenu", "Retenido"),
    "QoS": ("QoS",) * 4,
    "Mnemonic": ("Descrizione", "Bezeichnung", "Description", "Descripción"),
    "Insert the MQTT Topic": ("Inserire il topic MQTT", "MQTT-Topic eingeben", "Saisir le topic MQTT",
                              "Introducir el topic MQTT"),
    "Enable/Disabel the Retained value": ("Abilita/disabilita il valore retained", "Retained ein-/ausschalten",
                                          "Activer/désactiver la valeur retenue", "Activar/desactivar el valor retenido"),
    "Select the QoS value": ("Selezionare il valore QoS", "QoS-Wert wählen", "Choisir la valeur QoS",
                             "Seleccionar el valor QoS"),
    "Description of MQTT Topic": ("Descrizione del topic MQTT", "Beschreibung des MQTT-Topics",
                                  "Description du topic MQTT", "Descripción del topic MQTT"),
    "Are you sure to delete the Row number ": ("Eliminare davvero la riga numero ", "Wirklich löschen: Zeile Nummer ",
                                               "Voulez-vous vraiment supprimer la ligne numéro ",
                                               "Confirme que desea eliminar la fila número "),
    "MQTT Publish": ("MQTT Pubblica", "MQTT Veröffentlichen", "MQTT Publication", "MQTT Publicación"),
    "MQTT Subscribe": ("MQTT Sottoscrivi", "MQTT Abonnieren", "MQTT Abonnement", "MQTT Suscripción"),
    "Template": ("Template", "Vorlage", "Modèle", "Plantilla"),
    "Insert the Template": ("Inserire il template", "Vorlage eingeben", "Saisir le modèle", "Introducir la plantilla"),
    "Data Type": ("Tipo dato", "Datentyp", "Type de données", "Tipo de dato"),
    "Dimension": ("Dimensione", "Größe", "Taille", "Dimensión"),
    "Position": ("Posizione", "Position", "Position", "Posición"),
    "Select the Type Data of Value (Int or Float or String)": (
        "Selezionare il tipo di dato del valore (Int, Float o String)",
        "Datentyp des Werts wählen (Int, Float oder String)",
        "Choisir le type de données de la valeur (Int, Float ou String)",
        "Seleccionar el tipo de dato del valor (Int, Float o String)"),
    "Insert the Dimension of Value": ("Inserire la dimensione del valore", "Größe des Werts eingeben",
                                      "Saisir la taille de la valeur", "Introducir la dimensión del valor"),
    "Insert the Index of Internal Data Array": ("Inserire l'indice nell'array dati interno",
                                                "Index im internen Datenfeld eingeben",
                                                "Saisir l'index dans le tableau de données interne",
                                                "Introducir el índice en la matriz de datos interna"),
    "Error row ": ("Errore riga ", "Fehler in Zeile ", "Erreur ligne ", "Error en la fila "),
    "Input Template": ("Template di ingresso", "Eingangsvorlage", "Modèle d'entrée", "Plantilla de entrada"),
    "Insert the IP Address of Device that Send the Message": (
        "Inserire l'indirizzo IP del dispositivo che invia il messaggio",
        "IP-Adresse des Geräts eingeben, das die Nachricht sendet",
        "Saisir l'adresse IP de l'appareil qui envoie le message",
        "Introducir la dirección IP del equipo que envía el mensaje"),
    "Insert the Input Template of Ethernet Message": ("Inserire il template di ingresso del messaggio Ethernet",
                                                      "Eingangsvorlage der Ethernet-Nachricht eingeben",
                                                      "Saisir le modèle d'entrée du message Ethernet",
                                                      "Introducir la plantilla de entrada del mensaje Ethernet"),
    "Insert the IP Address of Device Where to Send the Ethernet Message": (
        "Inserire l'indirizzo IP del dispositivo a cui inviare il messaggio Ethernet",
        "IP-Adresse des Geräts eingeben, an das die Ethernet-Nachricht geht",
        "Saisir l'adresse IP de l'appareil destinataire du message Ethernet",
        "Introducir la dirección IP del equipo al que enviar el mensaje Ethernet"),
    "Insert the Port of Device Where to Send the Ethernet Message": (
        "Inserire la porta del dispositivo a cui inviare il messaggio Ethernet",
        "Port des Geräts eingeben, an das die Ethernet-Nachricht geht",
        "Saisir le port de l'appareil destinataire du message Ethernet",
        "Introducir el puerto del equipo al que enviar el mensaje Ethernet"),
    "Select the Type of Ethernet Message (TCP or UDP)": ("Selezionare il tipo di messaggio Ethernet (TCP o UDP)",
                                                         "Art der Ethernet-Nachricht wählen (TCP oder UDP)",
                                                         "Choisir le type de message Ethernet (TCP ou UDP)",
                                                         "Seleccionar el tipo de mensaje Ethernet (TCP o UDP)"),
    "Insert the Input Template of MQTT Message": ("Inserire il template di ingresso del messaggio MQTT",
                                                  "Eingangsvorlage der MQTT-Nachricht eingeben",
                                                  "Saisir le modèle d'entrée du message MQTT",
                                                  "Introducir la plantilla de entrada del mensaje MQTT"),
    "OnChange": ("Al cambio", "Bei Änderung", "Sur changement", "Al cambiar"),
    "Enable/Disabel the Possibility to Publish the Data at the Exchange of Value": (
        "Abilita/disabilita la pubblicazione del dato al cambio di valore",
        "Veröffentlichen bei Wertänderung ein-/ausschalten",
        "Activer/désactiver la publication de la donnée à chaque changement de valeur",
        "Activar/desactivar la publicación del dato al cambiar el valor"),
    # Update dialog
    "Update Device by Ethernet (UDP)": ("Aggiorna dispositivo via Ethernet (UDP)", "Gerät über Ethernet aktualisieren (UDP)",
                                        "Mise à jour de l'appareil par Ethernet (UDP)",
                                        "Actualizar el equipo por Ethernet (UDP)"),
    "Update Device Using the Ethernet Port": ("Aggiorna il dispositivo tramite la porta Ethernet",
                                              "Gerät über den Ethernet-Port aktualisieren",
                                              "Mettre à jour l'appareil par le port Ethernet",
                                              "Actualizar el equipo mediante el puerto Ethernet"),
    "Insert the IP Address of Device": ("Inserire l'indirizzo IP del dispositivo", "IP-Adresse des Geräts eingeben",
                                        "Saisir l'adresse IP de l'appareil", "Introducir la dirección IP del equipo"),
    "Select Update Options": ("Opzioni di aggiornamento", "Update-Optionen", "Options de mise à jour",
                              "Opciones de actualización"),
    "Firmware + Configuration": ("Firmware + configurazione", "Firmware + Konfiguration", "Firmware + configuration",
                                 "Firmware + configuración"),
    "Firmware": ("Firmware",) * 4,
    "Configuration": ("Configurazione", "Konfiguration", "Configuration", "Configuración"),
    "Read Back": ("Rilettura", "Zurücklesen", "Relecture", "Releer"),
    "Execute Update Firmware": ("Esegui aggiornamento", "Update ausführen", "Lancer la mise à jour",
                                "Ejecutar actualización"),
    "Select the operation to do in update": ("Selezionare l'operazione da eseguire nell'aggiornamento",
                                             "Die beim Update auszuführende Aktion wählen",
                                             "Choisir l'opération à effectuer lors de la mise à jour",
                                             "Seleccionar la operación que realizar en la actualización"),
    "Enable or disable the possibility to read back the Firmware/Configuration": (
        "Abilita o disabilita la rilettura del firmware/della configurazione",
        "Zurücklesen von Firmware/Konfiguration ein- oder ausschalten",
        "Activer ou désactiver la relecture du firmware/de la configuration",
        "Activar o desactivar la relectura del firmware/la configuración"),
    "Exit without to do the Update": ("Esci senza eseguire l'aggiornamento", "Beenden, ohne das Update auszuführen",
                                      "Quitter sans effectuer la mise à jour", "Salir sin realizar la actualización"),
    "Start the update of Device": ("Avvia l'aggiornamento del dispositivo", "Das Update des Geräts starten",
                                   "Lancer la mise à jour de l'appareil", "Iniciar la actualización del equipo"),
    "Device Not Found!": ("Dispositivo non trovato!", "Gerät nicht gefunden!", "Appareil introuvable !",
                          "¡Equipo no encontrado!"),
    "Error!!! Check the Ip Address": ("Errore!!! Controllare l'indirizzo IP", "Fehler!!! IP-Adresse prüfen",
                                      "Erreur !!! Vérifiez l'adresse IP", "¡¡¡Error!!! Compruebe la dirección IP"),
    "Row Already used. Do you want to overwrite the values?": (
        "Riga già usata. Sovrascrivere i valori?", "Zeile bereits belegt. Die Werte überschreiben?",
        "Ligne déjà utilisée. Voulez-vous écraser les valeurs ?", "Fila ya usada. ¿Desea sobrescribir los valores?"),
    "Error in the Copy values!!! Copy a valid row before Paste it": (
        "Errore nei valori copiati!!! Copiare una riga valida prima di incollarla",
        "Fehler in den kopierten Werten!!! Vor dem Einsetzen eine gültige Zeile kopieren",
        "Erreur dans les valeurs copiées !!! Copiez une ligne valide avant de la coller",
        "¡¡¡Error en los valores copiados!!! Copie una fila válida antes de pegarla"),
    "Error!!! Copy a valid row before Paste it": (
        "Errore!!! Copiare una riga valida prima di incollarla",
        "Fehler!!! Vor dem Einsetzen eine gültige Zeile kopieren",
        "Erreur !!! Copiez une ligne valide avant de la coller",
        "¡¡¡Error!!! Copie una fila válida antes de pegarla"),
    # Topic-template dialog
    "Set Topic": ("Imposta topic", "Topic festlegen", "Définir le topic", "Definir topic"),
    "Set Template": ("Imposta template", "Vorlage festlegen", "Définir le modèle", "Definir plantilla"),
    "List of keywords": ("Elenco delle parole chiave", "Schlüsselwörter", "Liste des mots-clés",
                         "Lista de palabras clave"),
    "Keyword": ("Parola chiave", "Schlüsselwort", "Mot-clé", "Palabra clave"),
    "Description of Keyword": ("Descrizione della parola chiave", "Beschreibung des Schlüsselworts",
                               "Description du mot-clé", "Descripción de la palabra clave"),
    "Date and Time of the NMEA 2000 Request": ("Data e ora della richiesta NMEA 2000",
                                               "Datum und Uhrzeit der NMEA-2000-Anfrage",
                                               "Date et heure de la requête NMEA 2000",
                                               "Fecha y hora de la petición NMEA 2000"),
    "NMEA 2000 Values": ("Valori NMEA 2000", "NMEA-2000-Werte", "Valeurs NMEA 2000", "Valores NMEA 2000"),
    "Description for the NMEA 2000": ("Descrizione per NMEA 2000", "Beschreibung für NMEA 2000",
                                      "Description pour NMEA 2000", "Descripción para NMEA 2000"),
    # NMEA 2000 receive and send editors
    "Receive NMEA 2000 Frames": ("Frame NMEA 2000 ricevuti", "Empfangene NMEA-2000-Frames",
                                 "Trames NMEA 2000 reçues", "Tramas NMEA 2000 recibidas"),
    "Transmit NMEA 2000 Frames": ("Frame NMEA 2000 inviati", "Gesendete NMEA-2000-Frames",
                                  "Trames NMEA 2000 émises", "Tramas NMEA 2000 enviadas"),
    "Confirm and save the NMEA 2000 Receive Frames List": (
        "Conferma e salva l'elenco dei frame NMEA 2000 ricevuti",
        "Liste der empfangenen NMEA-2000-Frames bestätigen und speichern",
        "Confirmer et enregistrer la liste des trames NMEA 2000 reçues",
        "Confirmar y guardar la lista de tramas NMEA 2000 recibidas"),
    "Exit without save the NMEA 2000 Receive Frames List": (
        "Esci senza salvare l'elenco dei frame NMEA 2000 ricevuti",
        "Beenden, ohne die Liste der empfangenen NMEA-2000-Frames zu speichern",
        "Quitter sans enregistrer la liste des trames NMEA 2000 reçues",
        "Salir sin guardar la lista de tramas NMEA 2000 recibidas"),
    "Confirm and save the J1939 Receive Frames List": (
        "Conferma e salva l'elenco dei frame da inviare", "Liste der Sendeframes bestätigen und speichern",
        "Confirmer et enregistrer la liste des trames à émettre", "Confirmar y guardar la lista de tramas que enviar"),
    "Exit without save the 1939 Receive Frames List": (
        "Esci senza salvare l'elenco dei frame da inviare", "Beenden, ohne die Liste der Sendeframes zu speichern",
        "Quitter sans enregistrer la liste des trames à émettre", "Salir sin guardar la lista de tramas que enviar"),
    "PGN": ("PGN",) * 4,
    "Source Address": ("Indirizzo sorgente", "Quelladresse", "Adresse source", "Dirección de origen"),
    "Transport Protocol": ("Protocollo di trasporto", "Transportprotokoll", "Protocole de transport",
                           "Protocolo de transporte"),
    "Fast Packet": ("Fast packet", "Fast Packet", "Fast packet", "Fast packet"),
    "Start Byte": ("Byte iniziale", "Startbyte", "Octet de début", "Byte inicial"),
    "N Byte": ("N. byte", "Anz. Bytes", "Nb octets", "N.º bytes"),
    "Cancel Data": ("Annulla dati", "Daten löschen", "Effacer données", "Borrar datos"),
    "Insert the PGN of NMEA 2000 Frame": ("Inserire il PGN del frame NMEA 2000", "PGN des NMEA-2000-Frames eingeben",
                                          "Saisir le PGN de la trame NMEA 2000", "Introducir el PGN de la trama NMEA 2000"),
    "Insert the Source Address of NMEA 2000 Frame": ("Inserire l'indirizzo sorgente del frame NMEA 2000",
                                                     "Quelladresse des NMEA-2000-Frames eingeben",
                                                     "Saisir l'adresse source de la trame NMEA 2000",
                                                     "Introducir la dirección de origen de la trama NMEA 2000"),
    "Enable or Disable the Transport Protocol for the NMEA 2000 Frame": (
        "Abilita o disabilita il protocollo di trasporto per il frame NMEA 2000",
        "Transportprotokoll für den NMEA-2000-Frame ein- oder ausschalten",
        "Activer ou désactiver le protocole de transport pour la trame NMEA 2000",
        "Activar o desactivar el protocolo de transporte para la trama NMEA 2000"),
    "Enable or Disable the Fast Packet Protocol for the NMEA 2000 Frame": (
        "Abilita o disabilita il protocollo fast packet per il frame NMEA 2000",
        "Fast-Packet-Protokoll für den NMEA-2000-Frame ein- oder ausschalten",
        "Activer ou désactiver le protocole fast packet pour la trame NMEA 2000",
        "Activar o desactivar el protocolo fast packet para la trama NMEA 2000"),
    "Insert the First byte of NMEA 2000 Frame to Capture": ("Inserire il primo byte del frame NMEA 2000 da acquisire",
                                                            "Erstes zu erfassendes Byte des NMEA-2000-Frames eingeben",
                                                            "Saisir le premier octet de la trame NMEA 2000 à capturer",
                                                            "Introducir el primer byte de la trama NMEA 2000 que capturar"),
    "Insert the Number of bytes of NMEA 2000 Frame to Capture": (
        "Inserire il numero di byte del frame NMEA 2000 da acquisire",
        "Anzahl der zu erfassenden Bytes des NMEA-2000-Frames eingeben",
        "Saisir le nombre d'octets de la trame NMEA 2000 à capturer",
        "Introducir el número de bytes de la trama NMEA 2000 que capturar"),
    "Enable or Disable the Possibility to Cancel the Data if TimeOut is Elapsed": (
        "Abilita o disabilita la cancellazione dei dati allo scadere del timeout",
        "Löschen der Daten nach Ablauf des Timeouts ein- oder ausschalten",
        "Activer ou désactiver l'effacement des données à l'expiration du timeout",
        "Activar o desactivar el borrado de los datos al vencer el timeout"),
    "Insert a description of the NMEA 2000 Frame": ("Inserire una descrizione del frame NMEA 2000",
                                                    "Beschreibung des NMEA-2000-Frames eingeben",
                                                    "Saisir une description de la trame NMEA 2000",
                                                    "Introducir una descripción de la trama NMEA 2000"),
    "Error in row ": ("Errore nella riga ", "Fehler in Zeile ", "Erreur à la ligne ", "Error en la fila "),
    "!! [MQTT Publish] QoS must be selected": ("!! [MQTT Publish] Selezionare il QoS",
                                               "!! [MQTT Publish] QoS muss gewählt sein",
                                               "!! [MQTT Publish] Le QoS doit être choisi",
                                               "!! [MQTT Publish] Debe seleccionar el QoS"),
    "!! [MQTT Subscribe] QoS must be selected": ("!! [MQTT Subscribe] Selezionare il QoS",
                                                 "!! [MQTT Subscribe] QoS muss gewählt sein",
                                                 "!! [MQTT Subscribe] Le QoS doit être choisi",
                                                 "!! [MQTT Subscribe] Debe seleccionar el QoS"),
    "!! PGN must be between 0x00000 and 0x1FFFF": ("!! Il PGN deve essere tra 0x00000 e 0x1FFFF",
                                                   "!! Der PGN muss zwischen 0x00000 und 0x1FFFF liegen",
                                                   "!! Le PGN doit être compris entre 0x00000 et 0x1FFFF",
                                                   "!! El PGN debe estar entre 0x00000 y 0x1FFFF"),
    "!! Source Address must be between 0 and 239": ("!! L'indirizzo sorgente deve essere tra 0 e 239",
                                                    "!! Die Quelladresse muss zwischen 0 und 239 liegen",
                                                    "!! L'adresse source doit être comprise entre 0 et 239",
                                                    "!! La dirección de origen debe estar entre 0 y 239"),
    "!! Start Byte and Number Bytes must be both compiled": (
        "!! Byte iniziale e numero di byte devono essere entrambi compilati",
        "!! Startbyte und Anzahl Bytes müssen beide ausgefüllt sein",
        "!! L'octet de début et le nombre d'octets doivent être remplis tous les deux",
        "!! El byte inicial y el número de bytes deben rellenarse ambos"),
    "!! The Number Bytes plus Start Byte must be minor of 9": (
        "!! Numero di byte più byte iniziale deve essere minore di 9",
        "!! Anzahl Bytes plus Startbyte muss kleiner als 9 sein",
        "!! Le nombre d'octets plus l'octet de début doit être inférieur à 9",
        "!! El número de bytes más el byte inicial debe ser menor que 9"),
    "Error!! Too many bytes of data, the max number is ": (
        "Errore!! Troppi byte di dati, il numero massimo è ", "Fehler!! Zu viele Datenbytes, die Höchstzahl ist ",
        "Erreur !! Trop d'octets de données, le nombre maximal est ",
        "¡¡Error!! Demasiados bytes de datos, el número máximo es "),
    "Priority": ("Priorità", "Priorität", "Priorité", "Prioridad"),
    "Num Byte": ("N. byte", "Anz. Bytes", "Nb octets", "N.º bytes"),
    "Request": ("Richiesta", "Anfrage", "Requête", "Petición"),
    "Data Change": ("Cambio dati", "Datenänderung", "Changement", "Cambio de datos"),
    "On Timer": ("A tempo", "Zeitgesteuert", "Sur minuterie", "Por temporizador"),
    "Send Timer": ("Tempo di invio", "Sendetakt", "Période d'envoi", "Periodo de envío"),
    "Insert the Priority of NMEA 2000 Frame": ("Inserire la priorità del frame NMEA 2000",
                                               "Priorität des NMEA-2000-Frames eingeben",
                                               "Saisir la priorité de la trame NMEA 2000",
                                               "Introducir la prioridad de la trama NMEA 2000"),
    "Insert the NMEA 2000 Frame Number of Bytes": ("Inserire il numero di byte del frame NMEA 2000",
                                                   "Anzahl der Bytes des NMEA-2000-Frames eingeben",
                                                   "Saisir le nombre d'octets de la trame NMEA 2000",
                                                   "Introducir el número de bytes de la trama NMEA 2000"),
    "Enable or Disable the Possibility to Send the NMEA 2000 Frame On Request": (
        "Abilita o disabilita l'invio del frame NMEA 2000 su richiesta",
        "Senden des NMEA-2000-Frames auf Anfrage ein- oder ausschalten",
        "Activer ou désactiver l'émission de la trame NMEA 2000 sur requête",
        "Activar o desactivar el envío de la trama NMEA 2000 bajo petición"),
    "Enable or Disable the Possibility to Send the NMEA 2000 Frame On Data Change": (
        "Abilita o disabilita l'invio del frame NMEA 2000 al cambio dei dati",
        "Senden des NMEA-2000-Frames bei Datenänderung ein- oder ausschalten",
        "Activer ou désactiver l'émission de la trame NMEA 2000 au changement des données",
        "Activar o desactivar el envío de la trama NMEA 2000 al cambiar los datos"),
    "Enable or Disable the Possibility to Send the NMEA 2000 Frame On Timer": (
        "Abilita o disabilita l'invio periodico del frame NMEA 2000",
        "Zeitgesteuertes Senden des NMEA-2000-Frames ein- oder ausschalten",
        "Activer ou désactiver l'émission périodique de la trame NMEA 2000",
        "Activar o desactivar el envío periódico de la trama NMEA 2000"),
    "Insert the Time in Milliseconds between the NMEA 2000 Frames": (
        "Inserire il tempo in millisecondi tra i frame NMEA 2000",
        "Zeit zwischen den NMEA-2000-Frames in Millisekunden eingeben",
        "Saisir le temps en millisecondes entre les trames NMEA 2000",
        "Introducir el tiempo en milisegundos entre las tramas NMEA 2000"),
    "!! Priority must be between 0 and 7": ("!! La priorità deve essere tra 0 e 7",
                                            "!! Die Priorität muss zwischen 0 und 7 liegen",
                                            "!! La priorité doit être comprise entre 0 et 7",
                                            "!! La prioridad debe estar entre 0 y 7"),
    "!! Num Byte must be between 0 and ": ("!! Il numero di byte deve essere tra 0 e ",
                                           "!! Anzahl Bytes außerhalb des Bereichs 0 bis ",
                                           "!! Le nombre d'octets doit être compris entre 0 et ",
                                           "!! El número de bytes debe estar entre 0 y "),
    # Closing an editor with unsaved edits
    "The changes have not been saved. Save them before closing?": (
        "Le modifiche non sono state salvate. Salvarle prima di chiudere?",
        "Die Änderungen wurden nicht gespeichert. Vor dem Schließen speichern?",
        "Les modifications n'ont pas été enregistrées. Les enregistrer avant de fermer ?",
        "Los cambios no se han guardado. ¿Guardarlos antes de cerrar?"),
    "Save": ("Salva", "Speichern", "Enregistrer", "Guardar"),
    "Discard": ("Non salvare", "Verwerfen", "Ne pas enregistrer", "Descartar"),
    "Keep Editing": ("Continua a modificare", "Weiter bearbeiten", "Continuer la saisie", "Seguir editando"),
    "!! Send Timer must be between 1 and 65535 ms": ("!! Il tempo di invio deve essere tra 1 e 65535 ms",
                                                     "!! Der Sendetakt muss zwischen 1 und 65535 ms liegen",
                                                     "!! La période d'envoi doit être comprise entre 1 et 65535 ms",
                                                     "!! El periodo de envío debe estar entre 1 y 65535 ms"),
    # Update sequence: status lines and messages
    "Checking that %1 answers...": ("Verifica che %1 risponda...", "Prüfe, ob %1 antwortet...",
                                    "Vérification que %1 répond...", "Comprobando que %1 responde..."),
    "Running %1 and waiting for it to end (at most %2 seconds)...": (
        "Esecuzione di %1 in attesa della fine (al massimo %2 secondi)...",
        "%1 läuft; warte auf sein Ende (höchstens %2 Sekunden)...",
        "Exécution de %1 en attendant sa fin (au plus %2 secondes)...",
        "Ejecutando %1 y esperando a que termine (como máximo %2 segundos)..."),
    "The updater ended with status 0": ("Il programma di aggiornamento è terminato con stato 0",
                                        "Das Aktualisierungsprogramm endete mit Status 0",
                                        "Le programme de mise à jour s'est terminé avec le statut 0",
                                        "El programa de actualización terminó con estado 0"),
    "The updater %1 could not be started: %2.": (
        "Il programma di aggiornamento %1 non può essere avviato: %2.",
        "Das Aktualisierungsprogramm %1 kann nicht gestartet werden: %2.",
        "Le programme de mise à jour %1 ne peut pas être lancé : %2.",
        "No se puede iniciar el programa de actualización %1: %2."),
    "The updater %1 is still running after %2 seconds; it is no longer awaited and its result is unknown.": (
        "Il programma di aggiornamento %1 è ancora in esecuzione dopo %2 secondi; non lo si attende più e il "
        "suo esito è sconosciuto.",
        "Das Aktualisierungsprogramm %1 läuft nach %2 Sekunden noch; es wird nicht länger abgewartet, sein "
        "Ergebnis ist unbekannt.",
        "Le programme de mise à jour %1 tourne encore après %2 secondes ; il n'est plus attendu et son "
        "résultat est inconnu.",
        "El programa de actualización %1 sigue en marcha tras %2 segundos; ya no se espera y su resultado "
        "es desconocido."),
    "The updater %1 failed: %2.": ("Il programma di aggiornamento %1 è fallito: %2.",
                                   "Das Aktualisierungsprogramm %1 ist fehlgeschlagen: %2.",
                                   "Le programme de mise à jour %1 a échoué : %2.",
                                   "El programa de actualización %1 ha fallado: %2."),
    "The updater %1 failed with status %2.": ("Il programma di aggiornamento %1 è fallito con stato %2.",
                                              "Das Aktualisierungsprogramm %1 ist mit Status %2 fehlgeschlagen.",
                                              "Le programme de mise à jour %1 a échoué avec le statut %2.",
                                              "El programa de actualización %1 ha fallado con estado %2."),
    "This computer does not let the program send echo requests (ICMP), so it cannot check that %1 answers. "
    "To allow it for every user: sysctl -w net.ipv4.ping_group_range=\"0 2147483647\"; or give the program "
    "the right: setcap cap_net_raw+ep %2": (
        "Questo computer non permette al programma di inviare richieste di eco (ICMP), quindi non può "
        "verificare che %1 risponda. Per permetterlo a ogni utente: sysctl -w "
        "net.ipv4.ping_group_range=\"0 2147483647\"; oppure dare il diritto al programma: "
        "setcap cap_net_raw+ep %2",
        "Dieser Rechner erlaubt dem Programm keine Echo-Anfragen (ICMP), daher kann es nicht prüfen, ob %1 "
        "antwortet. Für alle Benutzer erlauben: sysctl -w net.ipv4.ping_group_range=\"0 2147483647\"; oder "
        "dem Programm das Recht geben: setcap cap_net_raw+ep %2",
        "Cet ordinateur ne permet pas au programme d'envoyer des demandes d'écho (ICMP) : il ne peut donc "
        "pas vérifier que %1 répond. Pour l'autoriser à tous les utilisateurs : sysctl -w "
        "net.ipv4.ping_group_range=\"0 2147483647\" ; ou donner le droit au programme : "
        "setcap cap_net_raw+ep %2",
        "Este equipo no permite al programa enviar solicitudes de eco (ICMP), así que no puede comprobar "
        "que %1 responde. Para permitirlo a todos los usuarios: sysctl -w "
        "net.ipv4.ping_group_range=\"0 2147483647\"; o dar el derecho al programa: "
        "setcap cap_net_raw+ep %2"),
    "Checking the rows of %1": ("Verifica delle righe di %1", "Prüfe die Zeilen von %1",
                                "Vérification des lignes de %1", "Comprobando las filas de %1"),
    "Compiling %1": ("Compilazione di %1", "Übersetze %1", "Compilation de %1", "Compilando %1"),
    "Wrote %1 (%2 bytes) and %3 (%4 bytes)": ("Scritti %1 (%2 byte) e %3 (%4 byte)",
                                              "%1 (%2 Bytes) und %3 (%4 Bytes) geschrieben",
                                              "%1 (%2 octets) et %3 (%4 octets) écrits",
                                              "Escritos %1 (%2 bytes) y %3 (%4 bytes)"),
    "%1 answers": ("%1 risponde", "%1 antwortet", "%1 répond", "%1 responde"),
    "Writing %1": ("Scrittura di %1", "Schreibe %1", "Écriture de %1", "Escribiendo %1"),
    "Wrote %1": ("Scritto %1", "%1 geschrieben", "%1 écrit", "Escrito %1"),
    "\"%1\" is not an IPv4 address.": ("\"%1\" non è un indirizzo IPv4.", "\"%1\" ist keine IPv4-Adresse.",
                                       "« %1 » n'est pas une adresse IPv4.", "\"%1\" no es una dirección IPv4."),
    "The echo request to %1 cannot be sent: %2.": (
        "La richiesta di eco a %1 non può essere inviata: %2.",
        "Die Echo-Anfrage an %1 kann nicht gesendet werden: %2.",
        "La demande d'écho vers %1 ne peut pas être envoyée : %2.",
        "No se puede enviar la solicitud de eco a %1: %2."),
    "No ICMP socket can be opened: %1.": ("Nessun socket ICMP può essere aperto: %1.",
                                          "Kein ICMP-Socket kann geöffnet werden: %1.",
                                          "Aucun socket ICMP ne peut être ouvert : %1.",
                                          "No se puede abrir ningún socket ICMP: %1."),
    "The system's ping program cannot be used: %1.": ("Il programma ping del sistema non può essere usato: %1.",
                                                      "Das Ping-Programm des Systems ist nicht nutzbar: %1.",
                                                      "Le programme ping du système est inutilisable : %1.",
                                                      "No se puede usar el programa ping del sistema: %1."),
    # Rule editors: PGN status line, PGN cell hint and warnings line
    "PGN \"%1\": not a number": ("PGN \"%1\": non è un numero", "PGN \"%1\": keine Zahl",
                                 "PGN « %1 » : pas un nombre", "PGN \"%1\": no es un número"),
    "PGN %1: %2": ("PGN %1: %2", "PGN %1: %2", "PGN %1 : %2", "PGN %1: %2"),
    "PGN %1: unknown to the PGN catalogue": ("PGN %1: sconosciuto al catalogo dei PGN",
                                             "PGN %1: im PGN-Katalog unbekannt",
                                             "PGN %1 : inconnu du catalogue des PGN",
                                             "PGN %1: desconocido en el catálogo de PGN"),
    "PGN %1: unknown to the PGN catalogue (range %2)": ("PGN %1: sconosciuto al catalogo dei PGN (intervallo %2)",
                                                        "PGN %1: im PGN-Katalog unbekannt (Bereich %2)",
                                                        "PGN %1 : inconnu du catalogue des PGN (plage %2)",
                                                        "PGN %1: desconocido en el catálogo de PGN (rango %2)"),
    "Row %1: %2": ("Riga %1: %2", "Zeile %1: %2", "Ligne %1 : %2", "Fila %1: %2"),
    "%1 warning(s). %2": ("%1 avviso/i. %2", "%1 Warnung(en). %2", "%1 avertissement(s). %2", "%1 aviso(s). %2"),
    # Rows an update would send: refusals and capacity warnings
    "!! The PGN is empty: the editor ends the table at this row and drops it and every row after it, but an "
    "update would send them": (
        "!! Il PGN è vuoto: l'editor termina la tabella a questa riga e scarta questa e tutte le seguenti, "
        "ma un aggiornamento le invierebbe",
        "!! Die PGN ist leer: der Editor beendet die Tabelle in dieser Zeile und verwirft sie mit allen "
        "folgenden, eine Aktualisierung würde sie aber senden",
        "!! Le PGN est vide : l'éditeur termine la table à cette ligne et l'abandonne avec toutes les "
        "suivantes, mais une mise à jour les enverrait",
        "!! El PGN está vacío: el editor termina la tabla en esta fila y la descarta con todas las "
        "siguientes, pero una actualización las enviaría"),
    "!! [MQTT Publish] The Topic is blank: the editor ends the table at this row and drops it and every row "
    "after it, but an update would send them": (
        "!! [MQTT Publish] Il topic è vuoto: l'editor termina la tabella a questa riga e scarta questa e "
        "tutte le seguenti, ma un aggiornamento le invierebbe",
        "!! [MQTT Publish] Das Topic ist leer: der Editor beendet die Tabelle in dieser Zeile und verwirft "
        "sie mit allen folgenden, eine Aktualisierung würde sie aber senden",
        "!! [MQTT Publish] Le topic est vide : l'éditeur termine la table à cette ligne et l'abandonne avec "
        "toutes les suivantes, mais une mise à jour les enverrait",
        "!! [MQTT Publish] El topic está vacío: el editor termina la tabla en esta fila y la descarta con "
        "todas las siguientes, pero una actualización las enviaría"),
    "!! [MQTT Subscribe] The Topic is blank: the editor ends the table at this row and drops it and every "
    "row after it, but an update would send them": (
        "!! [MQTT Subscribe] Il topic è vuoto: l'editor termina la tabella a questa riga e scarta questa e "
        "tutte le seguenti, ma un aggiornamento le invierebbe",
        "!! [MQTT Subscribe] Das Topic ist leer: der Editor beendet die Tabelle in dieser Zeile und "
        "verwirft sie mit allen folgenden, eine Aktualisierung würde sie aber senden",
        "!! [MQTT Subscribe] Le topic est vide : l'éditeur termine la table à cette ligne et l'abandonne "
        "avec toutes les suivantes, mais une mise à jour les enverrait",
        "!! [MQTT Subscribe] El topic está vacío: el editor termina la tabla en esta fila y la descarta con "
        "todas las siguientes, pero una actualización las enviaría"),
    "%1 rules, more than the %2 rows of the editor's table: the editor cannot open this file, but the "
    "gateway's table holds %3 and an update sends them all": (
        "%1 regole, più delle %2 righe della tabella dell'editor: l'editor non può aprire questo file, ma la "
        "tabella del gateway ne contiene %3 e un aggiornamento le invia tutte",
        "%1 Regeln, mehr als die %2 Zeilen der Editortabelle: der Editor kann diese Datei nicht öffnen, "
        "aber die Tabelle des Gateways fasst %3, und eine Aktualisierung sendet sie alle",
        "%1 règles, plus que les %2 lignes de la table de l'éditeur : l'éditeur ne peut pas ouvrir ce "
        "fichier, mais la table de la passerelle en contient %3 et une mise à jour les envoie toutes",
        "%1 reglas, más que las %2 filas de la tabla del editor: el editor no puede abrir este archivo, "
        "pero la tabla de la pasarela admite %3 y una actualización las envía todas"),
    "The rules take %1 data bytes, more than the %2 the editor allows: they still fit the gateway's data "
    "offsets, and an update sends them all": (
        "Le regole occupano %1 byte di dati, più dei %2 permessi dall'editor: rientrano comunque negli "
        "offset del gateway e un aggiornamento le invia tutte",
        "Die Regeln belegen %1 Datenbytes, mehr als die %2, die der Editor erlaubt: sie passen noch in die "
        "Datenoffsets des Gateways, und eine Aktualisierung sendet sie alle",
        "Les règles prennent %1 octets de données, plus que les %2 permis par l'éditeur : elles tiennent "
        "encore dans les décalages de la passerelle, et une mise à jour les envoie toutes",
        "Las reglas ocupan %1 bytes de datos, más que los %2 que permite el editor: aún caben en los "
        "desplazamientos de la pasarela y una actualización las envía todas"),
    "[MQTT Publish] %1 rows, more than the %2 rows of the editor's table: the editor cannot open this file, "
    "but an update sends them all": (
        "[MQTT Publish] %1 righe, più delle %2 righe della tabella dell'editor: l'editor non può aprire "
        "questo file, ma un aggiornamento le invia tutte",
        "[MQTT Publish] %1 Zeilen, mehr als die %2 Zeilen der Editortabelle: der Editor kann diese Datei "
        "nicht öffnen, aber eine Aktualisierung sendet sie alle",
        "[MQTT Publish] %1 lignes, plus que les %2 lignes de la table de l'éditeur : l'éditeur ne peut pas "
        "ouvrir ce fichier, mais une mise à jour les envoie toutes",
        "[MQTT Publish] %1 filas, más que las %2 filas de la tabla del editor: el editor no puede abrir este "
        "archivo, pero una actualización las envía todas"),
    "[MQTT Subscribe] %1 rows, more than the %2 rows of the editor's table: the editor cannot open this "
    "file, but an update sends them all": (
        "[MQTT Subscribe] %1 righe, più delle %2 righe della tabella dell'editor: l'editor non può aprire "
        "questo file, ma un aggiornamento le invia tutte",
        "[MQTT Subscribe] %1 Zeilen, mehr als die %2 Zeilen der Editortabelle: der Editor kann diese Datei "
        "nicht öffnen, aber eine Aktualisierung sendet sie alle",
        "[MQTT Subscribe] %1 lignes, plus que les %2 lignes de la table de l'éditeur : l'éditeur ne peut "
        "pas ouvrir ce fichier, mais une mise à jour les envoie toutes",
        "[MQTT Subscribe] %1 filas, más que las %2 filas de la tabla del editor: el editor no puede abrir "
        "este archivo, pero una actualización las envía todas"),
    # Data Map and topic warnings
    "Data Map": ("Mappa dati", "Datenkarte", "Carte des données", "Mapa de datos"),
    "Show where the rules and topics lie in the data arrays (F9)": (
        "Mostra dove si trovano regole e topic negli array dati (F9)",
        "Zeigt, wo Regeln und Topics in den Datenfeldern liegen (F9)",
        "Montre où se trouvent les règles et les topics dans les tableaux de données (F9)",
        "Muestra dónde están las reglas y los topics en los arrays de datos (F9)"),
    "Filled by a rule or topic": ("Riempito da una regola o un topic", "Von einer Regel oder einem Topic gefüllt",
                                  "Rempli par une règle ou un topic", "Llenado por una regla o un topic"),
    "Read by a topic or rule": ("Letto da un topic o una regola", "Von einem Topic oder einer Regel gelesen",
                                "Lu par un topic ou une règle", "Leído por un topic o una regla"),
    "Read, and nothing fills it": ("Letto, e niente lo riempie", "Gelesen, aber von nichts gefüllt",
                                   "Lu, et rien ne le remplit", "Leído, y nada lo llena"),
    "Filled, and nothing reads it": ("Riempito, e niente lo legge", "Gefüllt, aber von nichts gelesen",
                                     "Rempli, et rien ne le lit", "Llenado, y nada lo lee"),
    "Filled more than once": ("Riempito più volte", "Mehrfach gefüllt", "Rempli plusieurs fois",
                              "Llenado más de una vez"),
    "Input data array": ("Array dati di ingresso", "Eingangsdatenfeld", "Tableau de données d'entrée",
                         "Array de datos de entrada"),
    "Output data array": ("Array dati di uscita", "Ausgangsdatenfeld", "Tableau de données de sortie",
                          "Array de datos de salida"),
    "Point at a span to see its row; click it to go to the row": (
        "Puntare un intervallo per vederne la riga; cliccarlo per andare alla riga",
        "Auf einen Bereich zeigen, um seine Zeile zu sehen; klicken, um zur Zeile zu gehen",
        "Pointez une plage pour voir sa ligne ; cliquez pour aller à la ligne",
        "Señale un intervalo para ver su fila; haga clic para ir a la fila"),
    "Close": ("Chiudi", "Schließen", "Fermer", "Cerrar"),
    "This row belongs to another editor: ": ("Questa riga appartiene a un altro editor: ",
                                             "Diese Zeile gehört zu einem anderen Editor: ",
                                             "Cette ligne appartient à un autre éditeur : ",
                                             "Esta fila pertenece a otro editor: "),
    "bytes": ("byte", "Bytes", "octets", "bytes"),
    "Topic warnings: ": ("Avvisi sui topic: ", "Topic-Warnungen: ", "Avertissements des topics : ",
                         "Avisos de topics: "),
    "row": ("riga", "Zeile", "ligne", "fila"),
    # Review of an update
    "1 change since the last update": (
        "1 modifica dall'ultimo aggiornamento", "1 Änderung seit der letzten Aktualisierung",
        "1 modification depuis la dernière mise à jour", "1 cambio desde la última actualización"),
    "%1 changes since the last update": (
        "%1 modifiche dall'ultimo aggiornamento", "%1 Änderungen seit der letzten Aktualisierung",
        "%1 modifications depuis la dernière mise à jour", "%1 cambios desde la última actualización"),
    "No changes since the last update": (
        "Nessuna modifica dall'ultimo aggiornamento", "Keine Änderungen seit der letzten Aktualisierung",
        "Aucune modification depuis la dernière mise à jour", "Sin cambios desde la última actualización"),
    "This is the project's first update": (
        "Questo è il primo aggiornamento del progetto", "Dies ist die erste Aktualisierung des Projekts",
        "C'est la première mise à jour du projet", "Esta es la primera actualización del proyecto"),
    "The images of the last update cannot be compared with these: %1": (
        "Le immagini dell'ultimo aggiornamento non si possono confrontare con queste: %1",
        "Die Abbilder der letzten Aktualisierung lassen sich nicht mit diesen vergleichen: %1",
        "Les images de la dernière mise à jour ne peuvent pas être comparées à celles-ci : %1",
        "Las imágenes de la última actualización no se pueden comparar con estas: %1"),
    "Changes…": ("Modifiche…", "Änderungen…", "Modifications…", "Cambios…"),
    "List the fields that differ from the images sent in the last update": (
        "Elenca i campi che differiscono dalle immagini inviate nell'ultimo aggiornamento",
        "Listet die Felder auf, die von den zuletzt gesendeten Abbildern abweichen",
        "Liste les champs qui diffèrent des images envoyées lors de la dernière mise à jour",
        "Lista los campos que difieren de las imágenes enviadas en la última actualización"),
    "Changes since the last update": (
        "Modifiche dall'ultimo aggiornamento", "Änderungen seit der letzten Aktualisierung",
        "Modifications depuis la dernière mise à jour", "Cambios desde la última actualización"),
    "Comparing the images with those of the last update": (
        "Confronto delle immagini con quelle dell'ultimo aggiornamento",
        "Vergleich der Abbilder mit denen der letzten Aktualisierung",
        "Comparaison des images avec celles de la dernière mise à jour",
        "Comparando las imágenes con las de la última actualización"),
    "The device is updated, but the images sent cannot be kept for the next review: %1": (
        "Il dispositivo è aggiornato, ma le immagini inviate non si possono conservare per il prossimo "
        "confronto: %1",
        "Das Gerät ist aktualisiert, aber die gesendeten Abbilder können nicht für den nächsten Vergleich "
        "aufbewahrt werden: %1",
        "L'appareil est mis à jour, mais les images envoyées ne peuvent pas être conservées pour la "
        "prochaine revue : %1",
        "El equipo está actualizado, pero las imágenes enviadas no se pueden guardar para la próxima "
        "revisión: %1"),
    "No images are kept from an earlier update: every field is new to this review.": (
        "Nessuna immagine è conservata da un aggiornamento precedente: ogni campo è nuovo per questo "
        "confronto.",
        "Von keiner früheren Aktualisierung sind Abbilder aufbewahrt: jedes Feld ist für diesen Vergleich "
        "neu.",
        "Aucune image n'est conservée d'une mise à jour précédente : chaque champ est nouveau pour cette "
        "revue.",
        "No se guardan imágenes de una actualización anterior: cada campo es nuevo para esta revisión."),
    "%1 cannot be read: %2": ("%1 non si può leggere: %2", "%1 kann nicht gelesen werden: %2",
                              "%1 ne peut pas être lu : %2", "%1 no se puede leer: %2"),
}

# Families of texts that differ only in a word or a number.
STEP = ("Passo {}", "Schritt {}", "Étape {}", "Paso {}")
ORDINALS = {
    "first": ("primo", "Erstes", "premier", "primer"),
    "second": ("secondo", "Zweites", "deuxième", "segundo"),
    "third": ("terzo", "Drittes", "troisième", "tercer"),
    "fourth": ("quarto", "Viertes", "quatrième", "cuarto"),
}
BYTE_OF = {
    "IP Address": ("dell'indirizzo IP", "der IP-Adresse", "de l'adresse IP", "de la dirección IP"),
    "SubNet Mask": ("della subnet mask", "der Subnetzmaske", "du masque de sous-réseau", "de la máscara de subred"),
    "Default Gateway": ("del gateway predefinito", "des Standard-Gateways", "de la passerelle par défaut",
                        "de la puerta de enlace predeterminada"),
    "DNS": ("del DNS", "des DNS", "du DNS", "del DNS"),
    "First IP Address for the DHCP": ("del primo indirizzo IP del DHCP", "der ersten DHCP-IP-Adresse",
                                      "de la première adresse IP du DHCP", "de la primera dirección IP del DHCP"),
    "DHCP SubNet Mask": ("della subnet mask DHCP", "der DHCP-Subnetzmaske", "du masque de sous-réseau DHCP",
                         "de la máscara de subred DHCP"),
}
BYTE_OF_FORM = ("Inserire il {o} byte {x}", "{o} Byte {x} eingeben", "Saisir le {o} octet {x}",
                "Introducir el {o} byte {x}")
ETHERNET_FIELD = {
    "IP Address": ("Indirizzo IP", "IP-Adresse", "Adresse IP", "Dirección IP"),
    "SubNet Mask": ("Subnet mask", "Subnetzmaske", "Masque de sous-réseau", "Máscara de subred"),
    "Gateway IP": ("IP del gateway", "Gateway-IP", "IP passerelle", "IP de puerta de enlace"),
    "DNS": ("DNS", "DNS", "DNS", "DNS"),
}
ETHERNET_FORM = ("Errore Ethernet!! {f} {n} deve essere tra 0 e 255",
                 "Fehler Ethernet!! {f} {n} muss zwischen 0 und 255 liegen",
                 "Erreur Ethernet !! {f} {n} doit être compris entre 0 et 255",
                 "¡¡Error Ethernet!! {f} {n} debe estar entre 0 y 255")
MQTT_SECTION = {"Publish": T["MQTT Publish"], "Subscribe": T["MQTT Subscribe"]}
MQTT_RULE = {
    "Data Type must be selected": ("Il tipo di dato deve essere selezionato", "Der Datentyp muss gewählt werden",
                                   "Le type de données doit être choisi", "Debe seleccionarse el tipo de dato"),
    "Dimension must be equal to 1 or 2 or 4 or 8": ("La dimensione deve essere 1, 2, 4 o 8",
                                                    "Die Größe muss 1, 2, 4 oder 8 sein",
                                                    "La taille doit être égale à 1, 2, 4 ou 8",
                                                    "La dimensión debe ser 1, 2, 4 u 8"),
    "Dimension must be equal to 4 or 8": ("La dimensione deve essere 4 o 8", "Die Größe muss 4 oder 8 sein",
                                          "La taille doit être égale à 4 ou 8", "La dimensión debe ser 4 u 8"),
    "Dimension must be major of 0": ("La dimensione deve essere maggiore di 0", "Die Größe muss größer als 0 sein",
                                     "La taille doit être supérieure à 0", "La dimensión debe ser mayor que 0"),
    "Position must be beetween 0 and ": ("La posizione deve essere tra 0 e ", "Position außerhalb des Bereichs 0 bis ",
                                         "La position doit être comprise entre 0 et ",
                                         "La posición debe estar entre 0 y "),
    "Template not Correct, Check the Keywords": ("Template non corretto, controllare le parole chiave",
                                                 "Vorlage nicht korrekt, Schlüsselwörter prüfen",
                                                 "Modèle incorrect, vérifiez les mots-clés",
                                                 "Plantilla incorrecta, compruebe las palabras clave"),
}
RANGE_FIELD = {
    "Start Byte": ("il byte iniziale", "das Startbyte", "l'octet de début", "el byte inicial"),
    "Start Byte plus Number Bytes": ("byte iniziale più numero di byte", "Startbyte plus Anzahl Bytes",
                                     "l'octet de début plus le nombre d'octets", "el byte inicial más el número de bytes"),
    "The Start Byte": ("il byte iniziale", "das Startbyte", "l'octet de début", "el byte inicial"),
    "The Number Bytes": ("il numero di byte", "die Anzahl Bytes", "le nombre d'octets", "el número de bytes"),
}
RANGE_FORM = ("!! {F} deve essere tra {a} e {b}", "!! {F} muss zwischen {a} und {b} liegen",
              "!! {F} doit être compris entre {a} et {b}", "!! {F} debe estar entre {a} y {b}")


def capitalised(text):
    return text[0].upper() + text[1:]


def translate(english):
    if english in T:
        return T[english]
    if english.isdigit():
        return (english,) * 4
    m = re.fullmatch(r"Step (\d)", english)
    if m:
        return tuple(form.format(m[1]) for form in STEP)
    m = re.fullmatch(r"Insert (First|Second|Third|Fourth|first|second|third|fourth) byte of (.+)", english)
    if m and m[2] in BYTE_OF:
        return tuple(BYTE_OF_FORM[i].format(o=ORDINALS[m[1].lower()][i], x=BYTE_OF[m[2]][i]) for i in range(4))
    m = re.fullmatch(r"Error Ethernet!! (.+) (\d) must be between 0 and 255", english)
    if m and m[1] in ETHERNET_FIELD:
        return tuple(ETHERNET_FORM[i].format(f=ETHERNET_FIELD[m[1]][i], n=m[2]) for i in range(4))
    m = re.fullmatch(r"!! \[MQTT (Publish|Subscribe)\] (.+)", english, re.S)
    if m and m[2] in MQTT_RULE:
        return tuple(f"!! [{MQTT_SECTION[m[1]][i]}] {MQTT_RULE[m[2]][i]}" for i in range(4))
    m = re.fullmatch(r"!! (.+) must be between (\d+) and (\d+)", english)
    if m and m[1] in RANGE_FIELD:
        return tuple(RANGE_FORM[i].format(F=capitalised(RANGE_FIELD[m[1]][i]), a=m[2], b=m[3]) for i in range(4))
    return None


def english_table():
    source = ENGLISH.read_text(encoding="utf-8")
    entries = []
    for index, text in re.findall(r'\{(\d+), u"((?:[^"\\]|\\.)*)"\}', source):
        text = text.encode("utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")
        if text.strip():
            entries.append((int(index), text))
    return entries


def lng_text(text):
    # Blanks at either end survive only between pilcrows.
    if text != text.strip():
        return "\u00b6" + text + "\u00b6"
    return text


def bmp(pixel):
    """A 48 x 48, 24-bit BMP; pixel(x, y) gives (r, g, b) with y = 0 at the top."""
    size = 48
    rows = []
    for y in reversed(range(size)):
        rows.append(b"".join(bytes((b, g, r)) for (r, g, b) in (pixel(x, y) for x in range(size))))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def vertical(*colours):
    return lambda x, y: colours[min(x * len(colours) // 48, len(colours) - 1)]


def horizontal(*bands):
    """bands: (colour, height in 48ths) from the top."""
    def pixel(x, y):
        top = 0
        for colour, height in bands:
            top += height
            if y < top:
                return colour
        return bands[-1][0]
    return pixel


def bordered(pixel):
    """A one-pixel grey frame, so that a white stripe does not melt into the window."""
    return lambda x, y: (128, 128, 128) if x in (0, 47) or y in (0, 47) else pixel(x, y)


def default_flag(x, y):
    # A neutral flag: grey field, darker border, white globe lines.
    if x in (0, 47) or y in (0, 47):
        return (90, 90, 90)
    cx, cy = x - 23.5, y - 23.5
    r = (cx * cx + cy * cy) ** 0.5
    if abs(r - 15) < 1.2 or (r < 15 and (abs(cx) < 0.8 or abs(cy) < 0.8)):
        return (255, 255, 255)
    return (160, 170, 180)


FLAGS = {
    "Italiano": vertical((0, 146, 70), (255, 255, 255), (206, 43, 55)),
    "Deutsch": horizontal(((0, 0, 0), 16), ((221, 0, 0), 16), ((255, 206, 0), 16)),
    "Français": vertical((0, 35, 149), (255, 255, 255), (237, 41, 57)),
    "Español": horizontal(((170, 21, 27), 12), ((241, 191, 0), 24), ((170, 21, 27), 12)),
}


def main():
    entries = english_table()
    missing = [(index, text) for index, text in entries if translate(text) is None]
    if missing:
        for index, text in missing:
            print(f"no translation for entry {index}: {text!r}", file=sys.stderr)
        return 1
    OUT.mkdir(parents=True, exist_ok=True)
    for column, language in enumerate(LANGUAGES):
        lines = [f"/#/ Quillan language file: {language}. One entry a line: STR<index> =<text>.",
                 "/#/ A pilcrow keeps blanks at the start or end of a text.", ""]
        for index, text in entries:
            lines.append(f"STR{index} ={lng_text(translate(text)[column])}")
        (OUT / f"{language}.lng").write_bytes(b"\xef\xbb\xbf" + ("\r\n".join(lines) + "\r\n").encode("utf-8"))
        (OUT / f"{language}.bmp").write_bytes(bmp(bordered(FLAGS[language])))
    (OUT / "DefaultFlag.bmp").write_bytes(bmp(default_flag))
    return 0


if __name__ == "__main__":
    sys.exit(main())
