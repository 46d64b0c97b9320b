// The deletion of stored objects through the delete dialog.
#include "docmgmt/control/objectdeletion.h"

#include "docmgmt/control/cachefolder.h"
#include "docmgmt/control/controlchannel.h"
#include "docmgmt/control/controlcontext.h"
#include "docmgmt/control/transfershared.h"
#include "docmgmt/dialogs/dialogfactory.h"
#include "platform/automation/vberror.h"

ObjectDeletion::ObjectDeletion(const Parts& parts) : m_ctx(parts.ctx), m_channel(parts.channel) {}

// Only server object names go to the dialog.
void ObjectDeletion::deleteFiles(const QStringList& names) {
    // The whole body runs under the channel's trap, so any error raised here, including the one
    // for a form that could not be made, goes through that trap and not back to the caller.
    m_channel.trapBody(QStringLiteral("  "), [&] {
        QStringList guids;
        for (const QString& name : names) {
            if (isServerObjectName(name))
                guids.append(name);
            else
                qCWarning(lcStore, "dropped a name that is no server object name");
        }
        // If no server object name is left, no dialog is made and nothing is deleted. An empty
        // names list also ends here.
        if (guids.isEmpty())
            return;
        std::shared_ptr<IDeleteForm> form = m_ctx.dialogs().createDeleteForm();
        if (!form)
            raiseError(VbErr::CantCreate);
        // The channel holds the form before anything is set on it. DeleteFiles starts only after
        // settings, GUIDs and progressMax are in place.
        m_channel.holdDeleteForm(form);
        form->settings = transferSettings(m_ctx);
        form->GUIDs = guids;
        // The progress range is one step per object: three accepted names give a progressMax of 3.
        form->progressMax = int32_t(guids.size());
        form->DeleteFiles();
    });
}
