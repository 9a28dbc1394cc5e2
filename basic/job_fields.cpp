// How a job is held at the device: one "PrintJob" choice in the settings,
// separate flags and coded credentials in the ticket.
#include "basic/job_fields.h"

#include "basic/basic_plugin.h"
#include "core/text.h"
#include "quil/services/coders.h"
#include "quil/services/date_time.h"
#include "quil/exception.h"
#include "quil/strings.h"
#include "quil/services/tokenize.h"

namespace {

// Looks with find, so that testing an absent key does not create it.
void removeIfEmpty(Quil::Property& settings, const char* key) {
    if (const Quil::Property* p = settings.find(key); p && p->isEmpty()) settings.remove(key);
}

// Characters [first, first + count) of the text, or less at its end.
std::string part(const std::string& text, std::size_t first, std::size_t count) {
    // The test keeps substr from raising std::out_of_range when the text ends before the field
    // starts.
    return first < text.size() ? text.substr(first, count) : std::string();
}

bool trueText(const Quil::Property& p) { return p == "true" || p == "True"; }

}  // namespace

void ConvertSchedulePrintDateTime(Quil::Property& settings) {
    const std::string d = settings["SchedulePrintDate"].text();
    const std::string t = settings["SchedulePrintTime"].text();
    // No date chosen (the model's fields start empty): the job is scheduled
    // without a moment, and none is made up or kept from an earlier ticket.
    if (d.empty()) {
        settings.remove("SchedulePrintDateTime");
        settings.remove("Scheduled");
        return;
    }
    // "20240315" with "0930" gives 2024, 3, 15, 9 and 30. An empty time gives hour and minute 0.
    const int year = ToInt(part(d, 0, 4)), month = ToInt(part(d, 4, 2)), day = ToInt(part(d, 6, 2));
    const int hour = ToInt(part(t, 0, 2)), minute = ToInt(part(t, 2, 2));
    unsigned moment = 0;
    try {
        Quil::DateTime when(settings["SchedulePrintDate"].toUnsigned(), 0);
        when.setYear(year);
        when.setMonth(month);
        when.setDay(day);
        when.setHour(hour);
        when.setMinute(minute);
        moment = static_cast<unsigned>(when.getTime());
    } catch (const Quil::Exception& e) {
        // Said with the ticket's fields, so that whoever sent it can mend it.
        throw Quil::Exception("the ticket's \"SchedulePrintDate\" " + Quil::excerpt(d) + " and \"SchedulePrintTime\" " +
                              Quil::excerpt(t) + " name no moment: " + e.message());
    }
    // Reached only when every field was accepted. After an exception the previous moment and the
    // "Scheduled" flag are still in the settings.
    settings["SchedulePrintDateTime"] = Quil::Property(moment);
    settings.remove("Scheduled");
}

void BasicPlugin::SetScheduled(Quil::Property& settings) { settings["Scheduled"] = "True"; }

// Fills one of two fields from the stored password: with encryption the coded text goes to
// "PrivatePrintPswdEx", without it the decoded text goes to "PrivatePrintPswd".
// "PrivatePrintPassword" itself stays, and RestorePrivatePrintPassword is the way back.
void BasicPlugin::PreparePrivatePrintPassword(Quil::Property& settings) {
    settings["Private"] = "True";
    if (settings["EncryptionEnabled"] == "True") {
        // A value that is already coded is kept; anything else is replaced by the stored password.
        if (!Quil::isCodedPassword(settings["PrivatePrintPswdEx"].text())) {
            settings["PrivatePrintPswdEx"] = Quil::Property(settings["PrivatePrintPassword"].text());
        }
        return;
    }
    const std::string stored = settings["PrivatePrintPassword"].text();
    // The wide decoding needs both options; either one alone gets the ordinary decoding.
    if (settings["XMLCustomisation"] == "true" && settings["ExtendCharsforPassword"] == "True") {
        settings["PrivatePrintPswd"] = Quil::Property(Quil::DecodePasswordWide(stored));
    } else {
        settings["PrivatePrintPswd"] = Quil::Property(Quil::DecodePassword(stored));
    }
}

// The decoded field is encoded again, while the "Ex" field is copied as it stands. The decoded one
// wins when both exist, and with neither the stored password is left alone.
void BasicPlugin::RestorePrivatePrintPassword(Quil::Property& settings) {
    settings.remove("Private");
    if (settings.exists("PrivatePrintPswd")) {
        const bool wide = trueText(settings["XMLCustomisation"]) && trueText(settings["ExtendCharsforPassword"]);
        settings["PrivatePrintPassword"] =
            Quil::Property(wide ? Quil::EncodePasswordWide(settings["PrivatePrintPswd"].wtext())
                                : Quil::EncodePassword(settings["PrivatePrintPswd"].text()));
        settings.remove("PrivatePrintPswd");
    } else if (settings.exists("PrivatePrintPswdEx")) {
        settings["PrivatePrintPassword"] = Quil::Property(settings["PrivatePrintPswdEx"].text());
        settings.remove("PrivatePrintPswdEx");
    }
}

// Rewrites the settings in place into ticket form and returns the values that RestoreJobFields
// needs to undo it. A job type not named in the chain, such as "Normal" or "d-Keeper", keeps its
// "PrintJob" and still goes through the box and department steps below.
BasicPlugin::JobFieldsMemo BasicPlugin::PrepareJobFields(Quil::Property& settings) {
    JobFieldsMemo memo;
    memo.printJob = settings["PrintJob"].text();
    // Refers to the memo's copy, so the branches can overwrite "PrintJob" without changing what is
    // being compared.
    const std::string& job = memo.printJob;
    if (job == "Scheduled") {
        settings["PrintJob"] = "Normal";
        settings["Scheduled"] = "True";
    } else if (job == "Private") {
        settings["PrintJob"] = "Normal";
        PreparePrivatePrintPassword(settings);
    } else if (job == "Proof") {
        settings["PrintJob"] = "Normal";
        settings["Proof"] = "True";
    } else if (job == "Hold") {
        settings["PrintJob"] = "Normal";
        settings["Hold"] = "True";
    } else if (job == "Multiple") {
        settings["Multiple"] = "True";
        settings["PrintJob"] = "Normal";
        if (settings["MultiPrintJobDKeep"].toBool()) {
            // Set aside so that the d-Keeper step below does not find "true" here and turn the job
            // into "d-Keeper;Normal". The text is copied before the removal, which ends the life
            // of what the pointer refers to.
            if (const Quil::Property* print = settings.find("dKeeperBoxPrint")) {
                memo.boxPrint = print->text();
                settings.remove("dKeeperBoxPrint");
            }
            settings["PrintJob"] = "d-Keeper";
        }
        // The type becomes flags beside "Multiple": "ProofPrivatePrint" sets "Proof" and
        // "Private", for example. ReadBackJobFields works the type out again from these
        // combinations, so a new type needs a change in both places.
        const std::string type = settings["MultiPrintJobType"].text();
        if (type == "SchedulePrint") {
            SetScheduled(settings);
        } else if (type == "PrivatePrint") {
            PreparePrivatePrintPassword(settings);
        } else if (type == "HoldPrint") {
            settings["Hold"] = "True";
        } else if (type == "ProofPrint") {
            settings["Proof"] = "True";
        } else if (type == "ProofPrivatePrint") {
            settings["Proof"] = "True";
            PreparePrivatePrintPassword(settings);
        }
        if (type == "ProofHoldPrint") {
            settings["Proof"] = "True";
            settings["Hold"] = "True";
        }
    }

    const bool encrypted = settings["EncryptionEnabled"] == "True";
    // Tested on the rewritten "PrintJob", so a "Multiple" job kept in the box gets the same
    // treatment as a plain d-Keeper job.
    if (settings["PrintJob"] == "d-Keeper") {
        if (encrypted && settings.exists("dKeeperBoxPassword")) {
            // The password is remembered before it is removed, since with encryption only the "Ex"
            // field stays in the settings. An "Ex" value already coded is not overwritten.
            memo.boxPassword = settings["dKeeperBoxPassword"].text();
            if (!Quil::isCodedPassword(settings["dKeeperBoxPasswordEx"].text())) {
                settings["dKeeperBoxPasswordEx"] = Quil::Property(memo.boxPassword);
            }
            settings.remove("dKeeperBoxPassword");
        }
        // Comes after the move above, so an empty password carried into the "Ex" field is dropped
        // as well.
        removeIfEmpty(settings, "dKeeperBoxPasswordEx");
        removeIfEmpty(settings, "dKeeperBoxPassword");
        removeIfEmpty(settings, "dKeeperBoxFolder");
        // Storing and printing are joined in one value, which ReadBackJobFields splits at the
        // semicolon.
        if (const Quil::Property* print = settings.find("dKeeperBoxPrint"); print && *print == "true") {
            settings["PrintJob"] = "d-Keeper;Normal";
        }
    }

    if (const Quil::Property* code = settings.find("DepartmentCode")) {
        // Copied before the removals, so that RestoreJobFields can put back even "-1", which
        // itself never stays in the settings here.
        memo.departmentCode = code->text();
        if (memo.departmentCode == "-1") settings.remove("DepartmentCode");
        const Quil::Property* coded = settings.find("DepartmentCodeEx");
        // At most one of the two department fields is left: the coded one when encryption is on
        // and it has text, otherwise the plain one. With "-1" and no encryption both are gone.
        if (encrypted && coded && !coded->isEmpty()) {
            settings.remove("DepartmentCode");
        } else {
            settings.remove("DepartmentCodeEx");
        }
    }
    removeIfEmpty(settings, "DepartmentCodeEx");
    removeIfEmpty(settings, "DepartmentCode");
    return memo;
}

// Undoes PrepareJobFields with its memo. An empty memo text means there is nothing to put back, so
// the setting is left as it is.
void BasicPlugin::RestoreJobFields(Quil::Property& settings, const JobFieldsMemo& memo) {
    if (!memo.departmentCode.empty()) settings["DepartmentCode"] = Quil::Property(memo.departmentCode);
    // A joined value such as "d-Keeper;Normal" stays; any other is replaced by the choice the memo
    // holds.
    if (settings["PrintJob"].text().find(';') == std::string::npos) settings["PrintJob"] = Quil::Property(memo.printJob);
    if (!memo.boxPassword.empty()) settings["dKeeperBoxPassword"] = Quil::Property(memo.boxPassword);
    if (!memo.boxPrint.empty()) settings["dKeeperBoxPrint"] = Quil::Property(memo.boxPrint);
    // The flag named after the job type; a "Multiple" job's own flags stay.
    settings.remove(memo.printJob);
    // Removes the fields that served the ticket, among them the decoded password.
    for (const char* key : {"dKeeperBoxPasswordEx", "SchedulePrintDate", "SchedulePrintTime", "PrivatePrintPswd",
                            "PrivatePrintPswdEx"}) {
        settings.remove(key);
    }
}

// Turns a ticket's flags back into the single "PrintJob" choice. "Multiple" is tested first
// because its job carries the other flags too; after it the first flag found decides.
void BasicPlugin::ReadBackJobFields(Quil::Property& settings) {
    const std::string job = settings["PrintJob"].text();
    // Must come before the "Multiple" branch, which compares "PrintJob" with "d-Keeper" alone. The
    // loop runs over a copy, so replacing "PrintJob" inside it is harmless.
    if (job.find(';') != std::string::npos) {
        for (const std::string& piece : Quil::tokenize(job, ";")) {
            if (piece == "d-Keeper") {
                settings["PrintJob"] = "d-Keeper";
            } else if (piece == "Normal") {
                settings["dKeeperBoxPrint"] = "true";
            }
        }
    }
    if (settings.exists("Multiple")) {
        // Read before the next line overwrites "PrintJob", the only sign that the job is also kept
        // in the box.
        if (settings["PrintJob"] == "d-Keeper") settings["MultiPrintJobDKeep"] = "true";
        settings["PrintJob"] = "Multiple";
        settings.remove("Multiple");
        const bool hold = settings.remove("Hold");
        const bool proof = settings.remove("Proof");
        // Noted before the restore, which removes the flag. The password is restored whichever
        // type is chosen below.
        const bool privately = settings.exists("Private");
        if (privately) RestorePrivatePrintPassword(settings);
        // Pairs are tested before single flags; otherwise "Proof" with "Hold" would end as
        // "ProofPrint".
        if (proof && hold) {
            settings["MultiPrintJobType"] = "ProofHoldPrint";
        } else if (proof && privately) {
            settings["MultiPrintJobType"] = "ProofPrivatePrint";
        } else if (proof) {
            settings["MultiPrintJobType"] = "ProofPrint";
        } else if (hold) {
            settings["MultiPrintJobType"] = "HoldPrint";
        } else if (privately) {
            settings["MultiPrintJobType"] = "PrivatePrint";
        } else if (settings.exists("Scheduled")) {
            // Tested before the conversion, because ConvertSchedulePrintDateTime removes
            // "Scheduled".
            settings["MultiPrintJobType"] = "SchedulePrint";
            ConvertSchedulePrintDateTime(settings);
        }
    } else if (settings.exists("Scheduled")) {
        settings["PrintJob"] = "Scheduled";
        ConvertSchedulePrintDateTime(settings);
    } else if (settings.exists("Private")) {
        settings["PrintJob"] = "Private";
        RestorePrivatePrintPassword(settings);
    } else if (settings.exists("Hold")) {
        settings.remove("Hold");
        settings["PrintJob"] = "Hold";
    } else if (settings.exists("Proof")) {
        settings.remove("Proof");
        settings["PrintJob"] = "Proof";
    }
    // Done for every job type. The text is copied without decoding and replaces a
    // "dKeeperBoxPassword" already there.
    if (settings.exists("dKeeperBoxPasswordEx")) {
        settings["dKeeperBoxPassword"] = Quil::Property(settings["dKeeperBoxPasswordEx"].text());
        settings.remove("dKeeperBoxPasswordEx");
    }
}
