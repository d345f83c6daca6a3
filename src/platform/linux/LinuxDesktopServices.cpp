/*
 * Builds each Linux backend, points the process-wide service set at them, and puts the earlier set
 * back on destruction.
 */
#include "LinuxDesktopServices.h"

#include "DesktopWorkspace.h"
#include "PulseSystemVolume.h"
#include "QtClipboard.h"
#include "X11GlobalShortcuts.h"
#include "X11PopoverDismissal.h"
#include "XRecordMouseMonitor.h"
#include "XTestKeyPoster.h"

namespace platform::linuxbackend {

// Members are built in declaration order, so m_shortcuts already exists when X11PopoverDismissal
// is given a reference to it.
LinuxDesktopServices::LinuxDesktopServices()
    : m_keyPoster(std::make_unique<XTestKeyPoster>()), m_clipboard(std::make_unique<QtClipboard>()),
      m_mouseMonitor(std::make_unique<XRecordMouseMonitor>()), m_volume(std::make_unique<PulseSystemVolume>()),
      m_workspace(std::make_unique<DesktopWorkspace>()), m_shortcuts(std::make_unique<X11GlobalShortcuts>()),
      m_popoverDismissal(std::make_unique<X11PopoverDismissal>(*m_shortcuts))
{
    PlatformServices s;
    s.keyPoster = m_keyPoster.get();
    s.clipboard = m_clipboard.get();
    s.mouseMonitor = m_mouseMonitor.get();
    s.volume = m_volume.get();
    s.workspace = m_workspace.get();
    s.shortcuts = m_shortcuts.get();
    s.popoverDismissal = m_popoverDismissal.get();
    // asrSdkEngine stays null here. The set this replaces is kept for the destructor.
    m_previous = installServices(s);
}

LinuxDesktopServices::~LinuxDesktopServices()
{
    // Runs before the members are destroyed, so the service set never points at freed backends.
    installServices(m_previous);
}

} // namespace platform::linuxbackend
