/* xdnd_drop WINDOW X Y URI: drops URI (text/uri-list) on the X window WINDOW at X,Y of the
 * screen, as a file manager's drag does, through the XDND protocol. Status 0 once the target
 * has finished the drop, 1 when it refused it, 2 when it did not answer in five seconds. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>

/* Shared by every function here: main opens display, sets target from its first argument and
   creates source, the 1x1 window that owns XdndSelection and that each XDND message names as its
   sender. */
static Display* display;
static Window source, target;

static Atom Intern(const char* name) { return XInternAtom(display, name, False); }

/* Each XDND message is a 32-bit ClientMessage to target with source in data.l[0] and the four
   given longs after it. The flush sends it at once, because main then waits on the connection's
   socket rather than on Xlib's buffer. */
static void Send(const char* type, long l1, long l2, long l3, long l4) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = Intern(type);
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)source;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(display, target, False, NoEventMask, &event);
  XFlush(display);
}

/* The dragged data, for every request of it. */
static void Answer(const XSelectionRequestEvent* request, const char* data) {
  XEvent reply;
  memset(&reply, 0, sizeof reply);
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request->requestor;
  reply.xselection.selection = request->selection;
  reply.xselection.target = request->target;
  reply.xselection.time = request->time;
  reply.xselection.property = None;
  /* Only text/uri-list is served; for any other target the reply keeps property None, which tells
     the requestor the conversion was refused. */
  if (request->target == Intern("text/uri-list")) {
    XChangeProperty(display, request->requestor, request->property, request->target, 8,
                    PropModeReplace, (const unsigned char*)data, (int)strlen(data));
    reply.xselection.property = request->property;
  }
  XSendEvent(display, request->requestor, False, NoEventMask, &reply);
  XFlush(display);
}

int main(int argc, char** argv) {
  if (argc != 5 || (display = XOpenDisplay(NULL)) == NULL) return 2;
  target = (Window)strtoul(argv[1], NULL, 0);
  const long x = atol(argv[2]), y = atol(argv[3]);
  char data[4096];
  /* Each URI in a text/uri-list ends with CRLF. */
  snprintf(data, sizeof data, "%s\r\n", argv[4]);
  source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, Intern("XdndSelection"), source, CurrentTime);
  /* The top byte of data.l[1] carries protocol version 5; its bit 0 stays clear, so the one type
     in data.l[2] is the whole list. */
  Send("XdndEnter", 5L << 24, (long)Intern("text/uri-list"), None, None);
  /* The position packs screen X into the high 16 bits and Y into the low ones: X 100, Y 200 gives
     100 << 16 | 200 = 6553800. */
  Send("XdndPosition", 0, x << 16 | y, CurrentTime, (long)Intern("XdndActionCopy"));
  int dropped = 0;
  for (;;) {
    /* Events already queued are handled without waiting; otherwise five seconds without any data
       on the connection, or a select error, ends with status 2. */
    while (XPending(display) == 0) {
      fd_set ready;
      FD_ZERO(&ready);
      FD_SET(ConnectionNumber(display), &ready);
      struct timeval wait = {5, 0};
      if (select(ConnectionNumber(display) + 1, &ready, NULL, NULL, &wait) <= 0) return 2;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == SelectionRequest) {
      Answer(&event.xselectionrequest, data);
    } else if (event.type == ClientMessage && event.xclient.message_type == Intern("XdndStatus")) {
      /* Once the drop is sent, further XdndStatus messages are ignored while SelectionRequest and
         XdndFinished are still handled. */
      if (dropped) continue;
      /* Bit 0 of data.l[1] says whether the target accepts; on refusal the drag is left properly
         before exiting with 1. */
      if ((event.xclient.data.l[1] & 1) == 0) {
        Send("XdndLeave", 0, 0, 0, 0);
        return 1;
      }
      Send("XdndDrop", 0, CurrentTime, 0, 0);
      dropped = 1;
    } else if (event.type == ClientMessage &&
               event.xclient.message_type == Intern("XdndFinished")) {
      return 0;
    }
  }
}
