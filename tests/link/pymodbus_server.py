"""A Modbus server nobody here wrote, for the link engine's tests.

usage: pymodbus_server.py socket|rtu
Serves slave 1 on a free port of 127.0.0.1 with Modbus/TCP framing (socket) or RTU
frames (rtu). Holding and input register r hold r * 3 + 1 (low 16 bits), but
registers 6..7 hold the float 230.0; there are 1000 of them. Prints "ready PORT" once
listening, and stops when its standard input closes.
"""
import asyncio
import logging
import sys

from pymodbus.datastore import (ModbusSequentialDataBlock, ModbusServerContext,
                                ModbusSlaveContext)
from pymodbus.framer.rtu_framer import ModbusRtuFramer
from pymodbus.framer.socket_framer import ModbusSocketFramer
from pymodbus.server.async_io import ModbusTcpServer

logging.disable(logging.CRITICAL)


async def main():
    framer = ModbusRtuFramer if sys.argv[1] == "rtu" else ModbusSocketFramer
    values = [(r * 3 + 1) & 0xFFFF for r in range(1000)]
    values[6], values[7] = 0x4366, 0x0000
    block = ModbusSequentialDataBlock(0, values)
    slave = ModbusSlaveContext(hr=block, ir=ModbusSequentialDataBlock(0, values),
                               co=ModbusSequentialDataBlock(0, [0] * 100),
                               di=ModbusSequentialDataBlock(0, [0] * 100),
                               zero_mode=True)
    context = ModbusServerContext(slaves={1: slave}, single=False)
    server = ModbusTcpServer(context, framer, None, ("127.0.0.1", 0),
                             allow_reuse_address=True)
    serving = asyncio.ensure_future(server.serve_forever())
    for _ in range(200):
        if server.server is not None:
            break
        await asyncio.sleep(0.01)
    port = server.server.sockets[0].getsockname()[1]
    print("ready", port, flush=True)
    # Stop with the test: when it closes our standard input.
    loop = asyncio.get_running_loop()
    await loop.run_in_executor(None, sys.stdin.read)
    serving.cancel()


asyncio.run(main())
